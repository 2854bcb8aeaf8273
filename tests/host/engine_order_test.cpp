// Where new records go: at the end, after a named record at the end or in
// the middle, after an unknown name; inside a transaction (where the store
// remembers its last record) and outside one, and across commits.
#include <cstring>
#include <map>
#include <vector>

#include "tests/host/engine_test_support.h"

namespace lore::host::testing {
namespace {

class RecordOrder : public EngineTest {
 protected:
  // Makes a record after the one called `after` by its letter ("" for none,
  // "?" for a name no record has) and calls it `letter`.
  void Make(const std::string& letter, const std::string& after) {
    std::string follow = after.empty() ? "" : after == "?" ? "no such record" : names_[after];
    char name[258] = {};
    uint32_t h = 0;
    ASSERT_EQ(RecordNew(bank_.lorebank, follow.empty() ? nullptr : follow.c_str(), 0, name, &h),
              0)
        << letter;
    ASSERT_EQ(RecordClose(h, 0), 0);
    for (const auto& known : names_) ASSERT_NE(known.second, name) << "a name given twice";
    names_[letter] = name;
  }
  std::string Order() {
    std::map<std::string, std::string> letters;
    for (const auto& entry : names_) letters[entry.second] = entry.first;
    std::string order;
    for (const RecordView& r : engine_.Records(bank_)) order += letters[r.name];
    return order;
  }
  std::map<std::string, std::string> names_;
};

TEST_F(RecordOrder, NewRecordsGoWhereTheyAreAsked) {
  struct Step {
    bool transaction;  // the steps of one transaction run between a begin and a commit
    const char* letter;
    const char* after;
    const char* order;  // the order after the step (and its commit)
  };
  const Step steps[] = {
      {true, "A", "", "A"},     {true, "B", "A", "AB"},     {true, "C", "A", "ACB"},
      {true, "D", "", "ACBD"},  {true, "E", "D", "ACBDE"},  {true, "F", "?", "ACBDEF"},
      {true, "G", "C", "ACGBDEF"}, {true, "H", "", "ACGBDEFH"},
      {false, "I", "B", "ACGBIDEFH"}, {false, "J", "", "ACGBIDEFHJ"},
      {true, "K", "J", "ACGBIDEFHJK"}, {true, "L", "H", "ACGBIDEFHLJK"},
      {true, "M", "K", "ACGBIDEFHLJKM"},
  };
  bool open = false;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.letter);
    if (s.transaction && !open) {
      ASSERT_EQ(engine_.Begin(bank_), kStatusOk);
      open = true;
    }
    if (!s.transaction && open) {
      ASSERT_EQ(engine_.Commit(bank_), kStatusOk);
      open = false;
    }
    Make(s.letter, s.after);
    EXPECT_EQ(Order(), s.order);
  }
  ASSERT_EQ(engine_.Commit(bank_), kStatusOk);
  EXPECT_EQ(Order(), steps[std::size(steps) - 1].order);
}

TEST_F(RecordOrder, ARolledBackTransactionForgetsItsLastRecord) {
  Make("A", "");
  ASSERT_EQ(engine_.Begin(bank_), kStatusOk);
  Make("B", "");
  Make("C", "B");
  ASSERT_EQ(engine_.Rollback(bank_), kStatusOk);
  names_.erase("B");
  names_.erase("C");
  ASSERT_EQ(engine_.Begin(bank_), kStatusOk);
  Make("D", "");
  Make("E", "A");
  Make("F", "");
  ASSERT_EQ(engine_.Commit(bank_), kStatusOk);
  EXPECT_EQ(Order(), "AEDF");
}

}  // namespace
}  // namespace lore::host::testing
