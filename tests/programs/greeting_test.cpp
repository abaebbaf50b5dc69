/*
 * Runs the greeting program once and checks its exact console bytes, its normal exit and the
 * absence of port accesses.
 */
#include "greeting/greeting.h"

#include <gtest/gtest.h>

#include "tests/support/program_run.h"

namespace {

TEST(Greeting, WritesTenBytesLineFeedBeforeCarriageReturnAndExitsZero) {
  const auto run = labpc::testing::run_program("greeting", {});
  // Eight visible characters plus two control bytes make ten.
  EXPECT_EQ(run.console, std::string("GRP7-9 !\x0A\x0D", 10));
  EXPECT_EQ(run.result.end, labpc::RunResult::End::Exit);
  EXPECT_EQ(run.result.exit_code, 0);
  EXPECT_TRUE(run.accesses.empty());  // it does not touch the card
}

}  // namespace
