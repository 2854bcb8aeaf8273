// A lorebank of the stand-in engine bound to this test program as a filter
// would be bound to it, with a filter context and a stream that collects what
// the builders write.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/requests.h"
#include "framework/filter_context.h"
#include "framework/stream_writer.h"
#include "host/api/host_api.h"

namespace lore::test {

using Bytes = std::vector<uint8_t>;

// Binds a fresh in-memory lorebank to each test, so that builders which take no context argument
// find one through CurrentContext. SetUp loads the engine, opens the bank and calls INITFILTER
// with the session's host before it fills the context and publishes it; TearDown undoes this in
// roughly the reverse order. Bytes written by the builders collect in the stream, while resources
// are read back from the engine. Tests compare both with sequences put together by ByteBuild.
class CollectStream final : public StreamWriter {
 public:
  void StreamByteWrite(uint8_t b) override { bytes.push_back(b); }
  void StreamBlockWrite(const uint8_t*, uint16_t, uint16_t, uint16_t, uint16_t) override {}
  Bytes bytes;
};

// Little byte builder for expected streams and records.
class ByteBuild {
 public:
  // Returns itself so that calls chain. An int above 255 loses its upper bits here, so wider
  // values go through Word or Long.
  ByteBuild& operator()(std::initializer_list<int> values) {
    for (int v : values) bytes_.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  // Low byte first: Word(2880), which is 0x0B40, appends 0x40 and then 0x0B.
  ByteBuild& Word(uint16_t v) { return (*this)({v & 0xFF, v >> 8}); }
  ByteBuild& Long(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  // Adds no terminating zero; where a record has one, the expectation appends ({0}) itself.
  ByteBuild& Text(const std::string& s) {
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    return *this;
  }
  ByteBuild& Zeros(size_t n) {
    bytes_.insert(bytes_.end(), n, 0);
    return *this;
  }
  operator Bytes() const { return bytes_; }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// Turns chars into unsigned bytes, so 0x80 compares as 128 even where char is signed.
inline Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Which pass the context is in.
enum class Pass { kFull, kText, kLevels };

class BankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure here makes gtest skip the test body, but TearDown still runs.
    ASSERT_TRUE(engine_.Load("loreengine", &error)) << error;
    ASSERT_EQ(engine_.OpenBank(":memory:", session_), 0);
    ASSERT_EQ(INITFILTER(engine_.path().c_str(), session_.host), 0);
    ctx_.lorebankHandle = session_.lorebank;
    ctx_.stream = &stream_;
    ctx_.textOn = 1;
    PassSet(Pass::kFull);
    CurrentContext = &ctx_;
  }
  void TearDown() override {
    // Checked while the session is still open, so a handle that a builder forgot to close fails
    // the very test that left it.
    EXPECT_TRUE(engine_.OpenHandles(session_).empty()) << OpenHandlesText();
    engine_.FailuresClear();
    CurrentContext = nullptr;
    EngineUnload();
    engine_.CloseBank(session_);
  }

  // Sets the three flags together, so exactly one is on after a call; a test may switch passes
  // midway.
  void PassSet(Pass pass) {
    ctx_.fullPass = pass == Pass::kFull;
    ctx_.textPass = pass == Pass::kText;
    ctx_.levelPass = pass == Pass::kLevels;
  }

  std::string OpenHandlesText() {
    std::string text;
    for (const std::string& line : engine_.OpenHandles(session_)) text += line + "\n";
    return text;
  }

  // The resources of a class, by name.
  const host::ResourceView* Resource(uint16_t cls, const std::string& name) {
    // The listing is kept in a member because the returned pointer points into it. The next call
    // of Resource replaces the listing, so an earlier pointer must not be used after that.
    resources_ = engine_.Resources(session_, cls);
    for (const host::ResourceView& r : resources_)
      if (r.name == name) return &r;
    return nullptr;
  }
  // Asks the engine directly and leaves resources_ alone, so pointers from Resource stay valid
  // across a count.
  size_t ResourceCount(uint16_t cls) { return engine_.Resources(session_, cls).size(); }

  // A resource made directly in the lorebank, for fixtures.
  uint32_t ResourceMake(uint16_t cls, const std::string& name, const std::string& data) {
    host::ResourceView view;
    view.resourceClass = cls;
    view.name = name;
    view.data = data;
    uint32_t id = 0;
    // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(engine_.api().ResourceCreate(session_.host, view, id), 0);
    return id;
  }
  uint32_t DefinitionMake(int16_t kind, const std::string& name) {
    host::DefinitionView view;
    view.kind = kind;
    view.name = name;
    view.attribute1 = 1;
    view.attribute2 = 1;
    uint32_t id = 0;
    EXPECT_EQ(engine_.api().DefinitionCreate(session_.host, view, id), 0);
    return id;
  }
  uint32_t LevelMake(const std::string& name) {
    uint32_t id = 0;
    EXPECT_EQ(engine_.api().LevelCreate(session_.host, name, 0, id), 0);
    return id;
  }
  uint32_t Requests(uint16_t opcode) { return engine_.api().RequestCount(opcode); }

  host::HostEngine engine_;
  host::Session session_;
  FilterContext ctx_;
  CollectStream stream_;
  std::vector<host::ResourceView> resources_;
};

}  // namespace lore::test
