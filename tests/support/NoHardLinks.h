#pragma once
// A file system without hard links (FAT, exFAT, some network folders), for
// a forked child: from the call on, link() and linkat() fail with EPERM in
// the calling process and whatever it forks. Irreversible; never call it in
// the test process itself.
//
//   if (pid == 0) { if (!test::RefuseHardLinks()) _exit(10); ... }

namespace lw::test {

// False when the filter cannot be installed.
bool RefuseHardLinks();

}  // namespace lw::test
