/*
 * Turns the payloads of data-service replies into plan information and a configuration score,
 * checking the counts first and reporting failure through RpcResult.
 */
#include "client/data_service_replies.hpp"

#include "base/c_locale_real.hpp"
#include "base/logger.hpp"

namespace zantic::uvo_impl {
namespace {

constexpr std::size_t kPlanInfoTexts = 8;
constexpr std::string_view kPlanInfoSizeMessage = "[zantic::uvo::Robot] Size of plan info container is incorrect";

}  // namespace

RpcResult DecodePlanInfo(const std::vector<std::string>& texts, uvo::PlanInfo& info) {
  // The count is checked before anything is written, so a reply of the wrong size leaves `info`
  // unchanged.
  if (texts.size() != kPlanInfoTexts) {
    base::Logger::instance().log(base::LogLevel::ERROR, kPlanInfoSizeMessage);
    return Failed(std::string(kPlanInfoSizeMessage));
  }
  info.pt_name = texts[0];
  info.node_name = texts[1];
  info.node_path = texts[2];
  info.node_path_time_period = texts[3];
  info.node_path_number = texts[4];
  info.assigned_plan_name = texts[5];
  // Read in the "C" locale, so "0.5" stays 0.5 even under a decimal-comma locale.
  info.velocity_scale = base::RealInCLocale(texts[6]);
  // Example: "2" and "-1" give true, and "0" gives false.
  info.waiting_for_step = std::stoi(texts[7]) != 0;
  return Succeeded();
}

RpcResult DecodeConfigurationScore(const zantic_qel_msgs::msg::RPCReply& reply, std::array<double, 3>& first,
                                   std::array<double, 3>& second) {
  const auto& floats = reply.float_values();
  // Eight floats are what the highest index, 7, needs; floats 0 and 1 are not read here.
  if (floats.size() < 8) {
    return FailedWithDebugLine(kIncompleteReplyMessage);
  }
  for (std::size_t k = 0; k < 3; ++k) {
    first[k] = floats[2 + k];
    second[k] = floats[5 + k];
  }
  return Succeeded();
}

}  // namespace zantic::uvo_impl
