#include "labpc/frontends/vcd.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace labpc {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Vcd, ChangesAreWrittenAtTheirTimesAndInputLinesShowAsZ) {
  const fs::path path = fs::temp_directory_path() / ("labpc-vcd-" + std::to_string(::getpid()) + ".vcd");
  Clock clock;
  Line out{false};
  Signal<PortLines> port{PortLines{0x00, 0x00}};
  {
    VcdWriter vcd(clock, path.string());
    vcd.add_wire("out", out);
    vcd.add_port("port_a", port);
    vcd.start();
    clock.set_ns(1500);
    out.set(true);
    port.set(PortLines{0x81, 0xFF});
    clock.set_ns(2000);
    out.set(true);  // no change, nothing written
    port.set(PortLines{0x01, 0x0F});
    EXPECT_FALSE(fs::exists(path));  // whole or not at all
    vcd.finish(5000);
  }
  const std::string text = read_file(path);
  fs::remove(path);
  // Identifiers: ! is out, " to ) are port_a0 to port_a7.
  EXPECT_NE(text.find("$timescale 1 ns $end"), std::string::npos);
  EXPECT_NE(text.find("$var wire 1 ! out $end"), std::string::npos);
  EXPECT_NE(text.find("$var wire 1 ) port_a7 $end"), std::string::npos);
  EXPECT_NE(text.find("#0\n$dumpvars\n0!\nz\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("#1500\n1!\n1\"\n0#\n"), std::string::npos) << text;
  // At 2000 bits 4 to 7 are inputs again; bits 0 to 3 keep their levels.
  EXPECT_NE(text.find("#2000\nz&\nz'\nz(\nz)\n#5000\n"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 6), "#5000\n");
}

}  // namespace
}  // namespace labpc
