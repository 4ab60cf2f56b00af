#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "model/rbd/body.hpp"
#include "model/rbd/joint.hpp"
#include "model/rbd/multi_body.hpp"
#include "model/rbd/spatial.hpp"

namespace zantic::uvo_impl::rbd {

/// Bodies and joints linked parent to child, from which a MultiBody is made.
/// Names are unique among bodies and among joints; each body has at most one
/// parent.
class MultiBodyGraph {
 public:
  /// Adds a body. Throws std::runtime_error when its name is taken.
  void addBody(const Body& body);

  /// Adds a joint, not yet linking anything. Throws std::runtime_error when
  /// its name is taken.
  void addJoint(const Joint& joint);

  /// Makes the joint `joint` move the body `child` relative to the body
  /// `parent`; `transform` goes from the parent's frame to the joint frame,
  /// which is the child's frame at zero position. Throws std::out_of_range for
  /// an unknown body or joint name, std::runtime_error when the joint is
  /// already used, the child already has a parent, or both bodies are one.
  void linkBodies(const std::string& parent, const PTransform& transform, const std::string& child,
                  const std::string& joint);

  bool hasBody(const std::string& name) const { return bodyIndex_.count(name) > 0; }

  /// Names of the bodies without a parent, in the order they were added.
  std::vector<std::string> roots() const;

  /// The multibody of every body, on a fixed base at `rootBodyName` with
  /// identity root transforms (its fixed root joint is named "Root"). Bodies
  /// are ordered depth-first from the root, children in the order they were
  /// linked. Throws std::out_of_range for an unknown root, std::runtime_error
  /// when the root has a parent or some body cannot be reached from it.
  MultiBody makeMultiBody(const std::string& rootBodyName) const;

 private:
  struct Link {
    int parent;
    int child;
    int joint;
    PTransform transform;
  };

  int indexOf(const std::unordered_map<std::string, int>& index, const std::string& kind,
              const std::string& name) const;

  std::vector<Body> bodies_;
  std::unordered_map<std::string, int> bodyIndex_;
  std::vector<Joint> joints_;
  std::unordered_map<std::string, int> jointIndex_;
  std::vector<bool> jointLinked_;
  std::vector<Link> links_;
  std::vector<int> parentLink_;
  std::vector<std::vector<int>> childLinks_;
};

}  // namespace zantic::uvo_impl::rbd
