#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "model/rbd/body.hpp"
#include "model/rbd/joint.hpp"
#include "model/rbd/spatial.hpp"

namespace zantic::uvo_impl::rbd {

/// A tree of rigid bodies on a fixed base. Body i is moved by joint i, which
/// connects it to its predecessor body (-1 for the root); every predecessor
/// comes before its successors. Body 0 is the root, fixed to the world by a
/// fixed joint with identity transforms, so the world frame is its frame.
/// Degrees of freedom are numbered in body order.
class MultiBody {
 public:
  MultiBody() = default;

  /// Builds the tree from bodies, joints, predecessors and the transforms from
  /// each predecessor's frame to its joint's frame (all of one size).
  /// Throws std::invalid_argument when the sizes differ, the order breaks the
  /// rule above, the root joint is not fixed, or a body name repeats.
  MultiBody(std::vector<Body> bodies, std::vector<Joint> joints, std::vector<int> predecessors,
            std::vector<PTransform> transforms);

  const std::vector<Body>& bodies() const { return bodies_; }
  const Body& body(int index) const { return bodies_[index]; }
  const std::vector<Joint>& joints() const { return joints_; }
  const Joint& joint(int index) const { return joints_[index]; }
  const std::vector<int>& predecessors() const { return predecessors_; }
  int predecessor(int index) const { return predecessors_[index]; }
  /// Transform from the predecessor's frame to joint `index`'s frame at zero position.
  const PTransform& transform(int index) const { return transforms_[index]; }

  int nrBodies() const { return static_cast<int>(bodies_.size()); }
  int nrJoints() const { return static_cast<int>(joints_.size()); }
  /// Number of degrees of freedom (equal to the number of position parameters).
  int nrDof() const { return nrDof_; }
  /// Index of joint `index`'s first degree of freedom (meaningful when it has one).
  int jointPosInDof(int index) const { return jointPosInDof_[index]; }

  /// Body index by name.
  const std::unordered_map<std::string, int>& bodyIndexByName() const { return bodyIndexByName_; }
  /// The index of the body `name`; throws std::out_of_range when there is none.
  int bodyIndexByName(const std::string& name) const;

 private:
  std::vector<Body> bodies_;
  std::vector<Joint> joints_;
  std::vector<int> predecessors_;
  std::vector<PTransform> transforms_;
  std::vector<int> jointPosInDof_;
  int nrDof_ = 0;
  std::unordered_map<std::string, int> bodyIndexByName_;
};

/// The joints with a degree of freedom on the path from the root to body
/// `body` (its own joint included), root outward: those whose motion moves
/// the body.
std::vector<int> dofJointsTo(const MultiBody& mb, int body);

}  // namespace zantic::uvo_impl::rbd
