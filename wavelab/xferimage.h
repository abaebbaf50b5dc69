#pragma once

// xferimage: the converter transfer module at an earlier revision, linked as
// an image of its own. Started, it sets the 8255A to the converter mode and
// does nothing further.

namespace wavelab {

struct Xferimage {
  void INITPORTS();
};

// Runs INITPORTS and returns.
void run_xferimage();

}  // namespace wavelab
