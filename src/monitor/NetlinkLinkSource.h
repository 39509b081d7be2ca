#pragma once
// Link changes from the kernel: a NETLINK_ROUTE socket subscribed to the
// link group (RTMGRP_LINK), so nothing is polled; the program waits on Fd().
// An interface counts as up when it is IFF_UP and IFF_RUNNING; a removed one
// (a ppp link ends by removing ppp0) as down.

#include "monitor/LinkWatch.h"

namespace lw {

class NetlinkLinkSource final : public LinkSource {
 public:
  NetlinkLinkSource();
  ~NetlinkLinkSource() override;
  NetlinkLinkSource(const NetlinkLinkSource&) = delete;
  NetlinkLinkSource& operator=(const NetlinkLinkSource&) = delete;

  // False when the socket could not be made (then Fd() is -1).
  bool ok() const { return fd_ >= 0; }
  int Fd() const override { return fd_; }
  bool IsUp(const std::string& name) override;
  std::vector<LinkEvent> Read(bool& lost) override;

 private:
  int fd_ = -1;
};

}  // namespace lw
