#pragma once

#include <Eigen/Core>

namespace zantic::uvo_impl {

// How far below zero a principal moment may lie and still count as rounding
// of a body's inertia: 1e-5 of the inertia's largest entry in magnitude, plus
// 1e-12 kg·m² for an inertia that is itself that small. Writing the entries of
// a body's inertia as 32-bit reals or with six significant digits moves its
// principal moments by a few millionths of the largest entry at most (a
// thin rod, whose smallest moment is zero, turned about two axes).
inline constexpr double kInertiaRelativeTolerance = 1e-5;
inline constexpr double kInertiaAbsoluteTolerance = 1e-12;

// Whether a rotational inertia (kg·m², symmetric) is finite and positive
// semi-definite within the tolerance above: no principal moment, and so no
// diagonal entry, below minus the tolerance. Nothing more is checked: diag(1,
// 1, 5), whose Izz exceeds Ixx + Iyy as no body's does, passes, as the rough
// inertias of descriptions in use do. The zero inertia of a massless frame
// passes. The model builds an inertia that passes with
// rbd::semiDefiniteInertia, which sets its negative principal moments to zero.
bool IsPhysicalInertia(const Eigen::Matrix3d& inertia);

}  // namespace zantic::uvo_impl
