/*
 * Turns changes in one interface's link state into start and stop actions. Pump applies that
 * interface's events in order, then its freshly queried state when some events were lost; the
 * monitoring flag carried through keeps actions from repeating.
 */
#include "monitor/LinkWatch.h"

namespace lw {

LinkFollower::LinkFollower(LinkSource& source, std::string name)
    : source_(source), name_(std::move(name)), up_(source_.IsUp(name_)) {}

void LinkFollower::Apply(bool up, bool& monitoring, std::vector<LinkAction>& actions) {
  // Repeated states do nothing.
  if (up == up_) return;
  up_ = up;
  if (up && !monitoring) {
    actions.push_back(LinkAction::Start);
    monitoring = true;
  } else if (!up && monitoring) {
    actions.push_back(LinkAction::Stop);
    monitoring = false;
  }
}

std::vector<LinkAction> LinkFollower::Pump(bool monitoring) {
  std::vector<LinkAction> actions;
  bool lost = false;
  for (const LinkEvent& event : source_.Read(lost)) {
    if (event.name == name_) Apply(event.up, monitoring, actions);
  }
  if (lost) Apply(source_.IsUp(name_), monitoring, actions);
  return actions;
}

}  // namespace lw
