/*
 * Registers a type on a participant and turns a refusal into the text of an exception, which the
 * endpoint keeps and throws only when it creates its DDS entities.
 */
#include "middleware/type_registration.hpp"

#include <stdexcept>

namespace zantic::middleware2 {

std::optional<std::string> RegisterType(eprosima::fastdds::dds::TypeSupport& type,
                                        eprosima::fastdds::dds::DomainParticipant* participant) {
  if (type.register_type(participant) == eprosima::fastrtps::types::ReturnCode_t::RETCODE_OK) {
    return std::nullopt;
  }
  std::string failure = "[zantic::middleware2] Failed to register DDS type " + type.get_type_name() + " of " +
                        std::to_string(type->m_typeSize) + " bytes";
  // Looking the type up by name tells a size clash apart from other refusals; only a clash adds
  // the explanation.
  const eprosima::fastdds::dds::TypeSupport registered = participant->find_type(type.get_type_name());
  if (!registered.empty() && registered->m_typeSize != type->m_typeSize) {
    failure += ": the participant holds it with " + std::to_string(registered->m_typeSize) +
               " bytes, and one participant cannot both write a type and read it with another size";
  }
  return failure;
}

void RequireRegistered(const std::optional<std::string>& failure) {
  // A registration that succeeded left nullopt, so this returns without throwing.
  if (failure) {
    throw std::runtime_error(*failure);
  }
}

}  // namespace zantic::middleware2
