#include "labpc/core/output_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "labpc/core/error.h"

namespace labpc {
namespace {

// A device is written as it is, never replaced by a file renamed over it.
TEST(OutputFile, DeviceStaysADevice) {
  {
    OutputFile out("/dev/zero");  // writes vanish there, as on /dev/null
    out.write("nothing to keep\n");
    out.commit();
  }
  struct stat st {};
  ASSERT_EQ(::stat("/dev/zero", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(OutputFile, DirectoryIsAnErrorNamingIt) {
  try {
    OutputFile out("/tmp");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("cannot open /tmp: ", 0), 0u) << e.what();
  }
}

}  // namespace
}  // namespace labpc
