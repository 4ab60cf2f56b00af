/*
 * Validates and indexes a body tree given as parallel vectors, numbering degrees of freedom in
 * body order. It also finds the moving joints between the root and a body by walking predecessors.
 */
#include "model/rbd/multi_body.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "base/printable_text.hpp"

namespace zantic::uvo_impl::rbd {
namespace {

using base::Bracketed;

const char* const kTag = "[zantic::uvo_impl::rbd::MultiBody] ";

}  // namespace

MultiBody::MultiBody(std::vector<Body> bodies, std::vector<Joint> joints,
                     std::vector<int> predecessors, std::vector<PTransform> transforms)
    : bodies_(std::move(bodies)),
      joints_(std::move(joints)),
      predecessors_(std::move(predecessors)),
      transforms_(std::move(transforms)) {
  const std::size_t count = bodies_.size();
  // An empty tree is rejected too, since body 0 must exist.
  if (count == 0 || joints_.size() != count || predecessors_.size() != count ||
      transforms_.size() != count) {
    throw std::invalid_argument(std::string(kTag) +
                                "Bodies, joints, predecessors and transforms differ in number");
  }
  if (predecessors_[0] != -1 || joints_[0].type() != Joint::Fixed) {
    throw std::invalid_argument(std::string(kTag) + "Body 0 must be the root on a fixed joint");
  }
  jointPosInDof_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Requiring a lower predecessor index lets every pass over the tree run as one forward or
    // backward sweep.
    if (i > 0 && (predecessors_[i] < 0 || predecessors_[i] >= static_cast<int>(i))) {
      throw std::invalid_argument(kTag + std::string("Body ") + Bracketed(bodies_[i].name()) +
                                  " does not follow its predecessor");
    }
    if (!bodyIndexByName_.emplace(bodies_[i].name(), static_cast<int>(i)).second) {
      throw std::invalid_argument(kTag + std::string("Body name ") + Bracketed(bodies_[i].name()) +
                                  " is used twice");
    }
    // A running total gives each joint's first index: Fixed, Revolute, Revolute yields 0, 0, 1 and
    // nrDof 2.
    jointPosInDof_.push_back(nrDof_);
    nrDof_ += joints_[i].dof();
  }
}

int MultiBody::bodyIndexByName(const std::string& name) const {
  const auto found = bodyIndexByName_.find(name);
  if (found == bodyIndexByName_.end()) {
    throw std::out_of_range(kTag + std::string("No body ") + Bracketed(name));
  }
  return found->second;
}

std::vector<int> dofJointsTo(const MultiBody& mb, int body) {
  std::vector<int> path;
  // Joints are collected from the body to the root, then reversed; in a chain of bodies 0, 1, 2
  // with body 0 fixed, body 2 gives {1, 2}.
  for (int joint = body; joint >= 0; joint = mb.predecessor(joint)) {
    if (mb.joint(joint).dof() > 0) {
      path.push_back(joint);
    }
  }
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace zantic::uvo_impl::rbd
