/*
 * Collects named bodies and joints, links each child to one parent through one joint with a
 * transform, and flattens the graph into a MultiBody by a depth-first walk from a chosen root.
 * parentLink_ and childLinks_ index into links_, and jointLinked_ marks used joints. Bodies and
 * joints must be added before linkBodies names them. Every check in an adding or linking call runs
 * before any state changes, so a throw leaves the graph as it was.
 */
#include "model/rbd/multi_body_graph.hpp"

#include <stdexcept>

#include "base/printable_text.hpp"

namespace zantic::uvo_impl::rbd {
namespace {

using base::Bracketed;

const std::string kTag = "[zantic::uvo_impl::rbd::MultiBodyGraph] ";

}  // namespace

void MultiBodyGraph::addBody(const Body& body) {
  if (!bodyIndex_.emplace(body.name(), static_cast<int>(bodies_.size())).second) {
    throw std::runtime_error(kTag + "Body " + Bracketed(body.name()) + " exists already");
  }
  bodies_.push_back(body);
  parentLink_.push_back(-1);
  childLinks_.emplace_back();
}

void MultiBodyGraph::addJoint(const Joint& joint) {
  if (!jointIndex_.emplace(joint.name(), static_cast<int>(joints_.size())).second) {
    throw std::runtime_error(kTag + "Joint " + Bracketed(joint.name()) + " exists already");
  }
  joints_.push_back(joint);
  jointLinked_.push_back(false);
}

int MultiBodyGraph::indexOf(const std::unordered_map<std::string, int>& index,
                            const std::string& kind, const std::string& name) const {
  const auto found = index.find(name);
  if (found == index.end()) {
    throw std::out_of_range(kTag + "No " + kind + " " + Bracketed(name));
  }
  return found->second;
}

void MultiBodyGraph::linkBodies(const std::string& parent, const PTransform& transform,
                                const std::string& child, const std::string& joint) {
  const int parentIndex = indexOf(bodyIndex_, "body", parent);
  const int childIndex = indexOf(bodyIndex_, "body", child);
  const int jointIndex = indexOf(jointIndex_, "joint", joint);
  // A joint joins one pair of bodies only.
  if (jointLinked_[jointIndex]) {
    throw std::runtime_error(kTag + "Joint " + Bracketed(joint) + " links two bodies already");
  }
  if (parentIndex == childIndex) {
    throw std::runtime_error(kTag + "Joint " + Bracketed(joint) + " links body " + Bracketed(parent) + " to itself");
  }
  // One parent per body keeps the graph a forest, apart from cycles, which makeMultiBody reports.
  if (parentLink_[childIndex] >= 0) {
    const Link& existing = links_[parentLink_[childIndex]];
    throw std::runtime_error(kTag + "Body " + Bracketed(child) + " has two parents: " +
                             Bracketed(bodies_[existing.parent].name()) + " by joint " +
                             Bracketed(joints_[existing.joint].name()) + " and " + Bracketed(parent) +
                             " by joint " + Bracketed(joint));
  }
  jointLinked_[jointIndex] = true;
  parentLink_[childIndex] = static_cast<int>(links_.size());
  childLinks_[parentIndex].push_back(static_cast<int>(links_.size()));
  links_.push_back({parentIndex, childIndex, jointIndex, transform});
}

// Returns the bodies without a parent, in the order they were added; each can be passed to
// makeMultiBody.
std::vector<std::string> MultiBodyGraph::roots() const {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    if (parentLink_[i] < 0) {
      names.push_back(bodies_[i].name());
    }
  }
  return names;
}

MultiBody MultiBodyGraph::makeMultiBody(const std::string& rootBodyName) const {
  const int root = indexOf(bodyIndex_, "body", rootBodyName);
  if (parentLink_[root] >= 0) {
    throw std::runtime_error(kTag + "Body " + Bracketed(rootBodyName) + " cannot be the root: joint " +
                             Bracketed(joints_[links_[parentLink_[root]].joint].name()) + " moves it");
  }
  std::vector<Body> bodies;
  std::vector<Joint> joints;
  std::vector<int> predecessors;
  std::vector<PTransform> transforms;
  std::vector<int> newIndex(bodies_.size(), -1);
  // An explicit stack walks the tree; since each body has one parent and the root has none, each
  // reachable body is pushed exactly once.
  std::vector<int> pending{root};
  while (!pending.empty()) {
    const int body = pending.back();
    pending.pop_back();
    // A body is numbered when popped, after its parent, so its predecessor's new index is always
    // lower.
    newIndex[body] = static_cast<int>(bodies.size());
    bodies.push_back(bodies_[body]);
    const int link = parentLink_[body];
    if (body == root) {
      // The root gets a fixed joint with an identity transform, as MultiBody requires.
      joints.emplace_back(Joint::Fixed, Eigen::Vector3d::Zero(), "Root");
      predecessors.push_back(-1);
      transforms.push_back(PTransform::Identity());
    } else {
      joints.push_back(joints_[links_[link].joint]);
      predecessors.push_back(newIndex[links_[link].parent]);
      transforms.push_back(links_[link].transform);
    }
    // Pushing children in reverse pops them in link order: for root R with A then B linked, A is
    // numbered 1, A's subtree comes next, then B.
    for (auto child = childLinks_[body].rbegin(); child != childLinks_[body].rend(); ++child) {
      pending.push_back(links_[*child].child);
    }
  }
  // Missing bodies hang from other roots or from a cycle, which no parentless root can reach.
  if (bodies.size() != bodies_.size()) {
    std::string unreachable;
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
      if (newIndex[i] < 0) {
        unreachable += (unreachable.empty() ? "" : ", ") + bodies_[i].name();
      }
    }
    throw std::runtime_error(kTag + "Bodies " + Bracketed(unreachable) +
                             " cannot be reached from the root " + Bracketed(rootBodyName) +
                             ": their joints form a cycle or hang from another root");
  }
  return MultiBody(std::move(bodies), std::move(joints), std::move(predecessors),
                   std::move(transforms));
}

}  // namespace zantic::uvo_impl::rbd
