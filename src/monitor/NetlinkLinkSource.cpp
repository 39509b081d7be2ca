/*
 * Watches network link state through a NETLINK_ROUTE socket that is bound to the link multicast
 * group and opened non-blocking. Read drains every queued datagram. Parse walks the netlink
 * messages in each datagram and turns each RTM_NEWLINK or RTM_DELLINK that names an interface into
 * a name/up event. IsUp answers for one interface on demand with its own SIOCGIFFLAGS probe. The
 * socket descriptor is the only state: when creating or binding fails it stays -1, and Read then
 * returns no events.
 */
#include "monitor/NetlinkLinkSource.h"

#include <errno.h>
#include <linux/if.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace lw {
namespace {

// Both flags are required, so an interface that is administratively up but has no carrier (IFF_UP
// without IFF_RUNNING) counts as down.
bool IsUpFlags(unsigned flags) { return (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0; }

// The interface name of one RTM_NEWLINK/RTM_DELLINK message, "" if none.
std::string NameOf(const nlmsghdr* header) {
  const auto* info = static_cast<const ifinfomsg*>(NLMSG_DATA(header));
  int length = static_cast<int>(IFLA_PAYLOAD(header));
  for (const rtattr* attr = IFLA_RTA(info); RTA_OK(attr, length); attr = RTA_NEXT(attr, length)) {
    if (attr->rta_type == IFLA_IFNAME) {
      const char* text = static_cast<const char*>(RTA_DATA(attr));
      // strnlen bounds the name by the attribute's payload, so a name without a terminating zero
      // is still cut at the attribute's end.
      return std::string(text, strnlen(text, RTA_PAYLOAD(attr)));
    }
  }
  return "";
}

void Parse(const char* buffer, ssize_t size, std::vector<LinkEvent>& events) {
  int length = static_cast<int>(size);
  for (auto* header = reinterpret_cast<const nlmsghdr*>(buffer); NLMSG_OK(header, length);
       header = NLMSG_NEXT(header, length)) {
    if (header->nlmsg_type != RTM_NEWLINK && header->nlmsg_type != RTM_DELLINK) continue;
    // A message too short to hold an ifinfomsg is skipped before its flags are read.
    if (header->nlmsg_len < NLMSG_LENGTH(sizeof(ifinfomsg))) continue;
    const auto* info = static_cast<const ifinfomsg*>(NLMSG_DATA(header));
    const std::string name = NameOf(header);
    if (name.empty()) continue;
    // A deletion is reported as down whatever flags it carries; a new-link message is up only when
    // both flags are set.
    events.push_back({name, header->nlmsg_type == RTM_NEWLINK && IsUpFlags(info->ifi_flags)});
  }
}

}  // namespace

NetlinkLinkSource::NetlinkLinkSource() {
  fd_ = socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd_ < 0) return;
  sockaddr_nl address{};
  address.nl_family = AF_NETLINK;
  address.nl_groups = RTMGRP_LINK;
  if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

NetlinkLinkSource::~NetlinkLinkSource() {
  if (fd_ >= 0) close(fd_);
}

bool NetlinkLinkSource::IsUp(const std::string& name) {
  // The name must be shorter than IFNAMSIZ so that the zeroed request still ends in a terminating
  // zero after the copy.
  if (name.empty() || name.size() >= IFNAMSIZ) return false;
  const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  ifreq request{};
  std::memcpy(request.ifr_name, name.data(), name.size());
  const bool up = ioctl(probe, SIOCGIFFLAGS, &request) == 0 &&
                  IsUpFlags(static_cast<unsigned short>(request.ifr_flags));
  close(probe);
  return up;
}

std::vector<LinkEvent> NetlinkLinkSource::Read(bool& lost) {
  std::vector<LinkEvent> events;
  lost = false;
  if (fd_ < 0) return events;
  alignas(nlmsghdr) char buffer[16384];
  for (;;) {
    // The socket is non-blocking, so the loop keeps reading until the queue is empty; then recv
    // fails or returns zero and the collected events are returned.
    const ssize_t size = recv(fd_, buffer, sizeof buffer, 0);
    if (size > 0) {
      Parse(buffer, size, events);
      continue;
    }
    if (size < 0 && errno == EINTR) continue;
    if (size < 0 && errno == ENOBUFS) {
      lost = true;  // the kernel dropped messages; the caller asks again
      continue;
    }
    return events;  // EAGAIN: nothing more for now
  }
}

}  // namespace lw
