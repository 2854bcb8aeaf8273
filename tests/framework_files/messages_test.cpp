/*
 * Checks when message and progress reports reach the callbacks held by the global CurrentContext,
 * and what comes back when a callback or the context is absent. The fixture points CurrentContext
 * at its own FilterContext, and Collect records deliveries in file-level variables that the tests
 * compare. A separate test covers the module's instance and file name.
 */
#include "framework/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/filter_context.h"
#include "framework/startup.h"

namespace lore {
namespace {

std::vector<std::string> Received;
uint32_t ReceivedData = 0;

void Collect(uint32_t data, const char* text) {
  ReceivedData = data;
  Received.push_back(text);
}

int16_t Answer(uint32_t data, int16_t percent, uint32_t count) {
  return static_cast<int16_t>(data + static_cast<uint32_t>(percent) + count);
}

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    // Received outlives each fixture object, so entries from an earlier test would upset the
    // counts.
    Received.clear();
    context_.messageProc = Collect;
    context_.callbackData = 77;
    CurrentContext = &context_;
  }
  // context_ dies with the fixture, so the global must not keep pointing at it.
  void TearDown() override { CurrentContext = nullptr; }
  FilterContext context_;
};

TEST_F(Messages, DeliveredOnlyInAFullPass) {
  MessageReport("quiet");
  // Level and text passes alone deliver nothing; fullPass is the flag that opens delivery.
  context_.levelPass = context_.textPass = 1;
  MessageReport("still quiet");
  EXPECT_TRUE(Received.empty());
  context_.fullPass = 1;
  MessageReport("heard");
  EngineErrorReport(-126);
  MessageReportFormat("Error #%i.", 3);
  ASSERT_EQ(Received.size(), 3u);
  EXPECT_EQ(Received[0], "heard");
  EXPECT_EQ(Received[1], "Error #-126 in call to Engine");
  EXPECT_EQ(Received[2], "Error #3.");
  EXPECT_EQ(ReceivedData, 77u);
  context_.messageProc = nullptr;
  MessageReport("no callback");
  EXPECT_EQ(Received.size(), 3u);
  std::string huge(5000, 'x');
  context_.messageProc = Collect;
  MessageReportFormat("%s", huge.c_str());
  EXPECT_EQ(Received.back().size(), static_cast<size_t>(kMessageSize - 1));
}

TEST_F(Messages, ProgressAnswersComeBack) {
  EXPECT_EQ(ProgressReport(50, 2), 0) << "no callback";
  context_.progressProc = Answer;
  // Answer adds the callback data to both arguments: 77 + 20 + 3 = 100.
  EXPECT_EQ(ProgressReport(20, 3), 100);
  CurrentContext = nullptr;
  EXPECT_EQ(ProgressReport(20, 3), 0);
}

TEST(Startup, ModuleInstanceAndExit) {
  EXPECT_NE(ModuleInstance, nullptr);
  char name[4096];
  ASSERT_TRUE(ModuleFileNameGet(name, sizeof name));
  EXPECT_NE(std::string(name).find("framework_files_tests"), std::string::npos) << name;
  char tiny[2];
  EXPECT_FALSE(ModuleFileNameGet(tiny, sizeof tiny));
  EXPECT_EQ(WEP(0), 1);
}

}  // namespace
}  // namespace lore
