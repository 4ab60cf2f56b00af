#pragma once

#include <string>
#include <utility>

#include "model/rbd/spatial.hpp"

namespace zantic::uvo_impl::rbd {

/// A rigid body: its name and its spatial inertia in its own frame.
class Body {
 public:
  Body(const RBInertia& inertia, std::string name) : inertia_(inertia), name_(std::move(name)) {}

  const RBInertia& inertia() const { return inertia_; }
  const std::string& name() const { return name_; }

 private:
  RBInertia inertia_;
  std::string name_;
};

}  // namespace zantic::uvo_impl::rbd
