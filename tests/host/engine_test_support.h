// A stand-in engine bound to the real engine client in this test program:
// the host side opens a lorebank through the host API, and the client's
// INITFILTER loads the same engine library, so requests sent with the
// client's request functions reach that lorebank.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/requests.h"
#include "host/api/host_api.h"

namespace lore::host::testing {

inline std::string EngineLibraryPath() { return std::string(LORE_LIB_DIR) + "/loreengine.so"; }

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(engine_.Load(EngineLibraryPath(), &error)) << error;
    ASSERT_EQ(engine_.OpenBank(":memory:", bank_, options_), kStatusOk);
    ASSERT_EQ(INITFILTER(engine_.path().c_str(), bank_.host), 0);
    ASSERT_EQ(engine_.ListCreate(bank_, list_), kStatusOk);
  }
  void TearDown() override {
    EngineUnload();
    engine_.FailuresClear();
    if (bank_.host != 0) engine_.CloseBank(bank_);
  }

  // Creates a record with text through the host side; returns its name.
  std::string Record(const std::string& text, uint32_t level = 0) {
    std::string name;
    EXPECT_EQ(engine_.api().RecordCreate(bank_.host, "", level, text, name), kStatusOk);
    return name;
  }

  OpenOptions options_;
  HostEngine engine_;
  Session bank_;
  uint32_t list_ = 0;
};

}  // namespace lore::host::testing
