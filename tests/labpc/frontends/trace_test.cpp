/*
 * Checks the text form of port accesses and the life of the trace file. A TraceWriter takes
 * accesses one by one, but the file shows up at its path only after finish; a writer destroyed
 * without it leaves the directory empty.
 */
#include "labpc/frontends/trace.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "labpc/core/error.h"

namespace labpc {
namespace {

// format_trace_line appends, so the four calls build one text. Ports are padded to three digits
// (0x60 becomes 0x060), byte values to two and word values to four.
TEST(TraceWriter, LinesAreLowerCaseHexWithFixedWidths) {
  std::string text;
  format_trace_line(text, 1000, true, false, 0x303, 0x8B);
  format_trace_line(text, 2000, false, false, 0x301, 0x0);
  format_trace_line(text, 4000, true, true, 0x308, 0x0800);
  format_trace_line(text, 0, false, false, 0x60, 0x81);
  EXPECT_EQ(text,
            "1000 out b 0x303 0x8b\n"
            "2000 in b 0x301 0x00\n"
            "4000 out w 0x308 0x0800\n"
            "0 in b 0x060 0x81\n");
}

TEST(TraceWriter, FileAppearsOnlyWhenFinished) {
  // The process id keeps test runs at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("trace_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = (dir / "run.trace").string();
  {
    TraceWriter writer(path);
    writer.on_port_access(1000, true, false, 0x303, 0x8B);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // Dropped without finish: nothing is left behind.
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  {
    TraceWriter writer(path);
    writer.on_port_access(1000, true, false, 0x303, 0x8B);
    writer.finish();
  }
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), "1000 out b 0x303 0x8b\n");
  std::filesystem::remove_all(dir);
}

TEST(TraceWriter, UnwritablePlaceIsAnErrorNamingThePath) {
  try {
    // The constructor itself must throw, before any access is recorded.
    TraceWriter writer("/nonexistent-dir/run.trace");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent-dir/run.trace"), std::string::npos);
  }
}

}  // namespace
}  // namespace labpc
