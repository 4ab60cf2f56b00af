#include "model/tool_payload.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string>

#include "robot/request_errors.hpp"

namespace zantic::uvo_impl {
namespace {

constexpr const char* kScope = "Model";

void RequireFinite(std::span<const double> values, const char* field) {
  if (!std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); })) {
    throw std::runtime_error(Tagged(kScope, std::string("Tool model data from server is not finite: [") + field + "]"));
  }
}

}  // namespace

ToolPayload PayloadOf(const uvo::ToolParams& params) {
  RequireFinite({&params.mass, 1}, "mass");
  RequireFinite(params.center_of_mass, "center_of_mass");
  RequireFinite(params.inertia, "inertia");
  RequireFinite(params.tcp_location, "tcp_location");
  ToolPayload payload;
  payload.mass = params.mass;
  payload.tcp = base::Transform(params.tcp_location);
  const Eigen::Vector3d com(params.center_of_mass[0], params.center_of_mass[1], params.center_of_mass[2]);
  payload.center_of_mass = payload.tcp.inverse() * com;
  const auto& i = params.inertia;
  payload.inertia << i[0], i[3], i[4], i[3], i[1], i[5], i[4], i[5], i[2];
  return payload;
}

}  // namespace zantic::uvo_impl
