/*
 * Builds the requests and replies of a test echo service and checks replies against them.
 * EchoRequest puts the wanted reply length in the first integer parameter, and EchoReply derives
 * every reply field from the request alone. IsEchoOf recomputes the same fields from just the
 * command number and length, so a reply can be verified without keeping its request.
 * ResponderEndpoints names the request and reply topics that a responder uses for a channel.
 */
#include "echo_service.hpp"

#include "dds_test_setup.hpp"

namespace zantic::middleware2::test {

namespace {

// Byte i wraps with the command number: for cmd_id 300 and index 5 it is 305 mod 256 = 49.
std::uint8_t PatternByte(std::uint16_t cmd_id, std::size_t index) {
  return static_cast<std::uint8_t>((cmd_id + index) % 256);
}

// Both EchoRequest and IsEchoOf call this, so the expected text can be rebuilt from the command
// number alone.
std::string CommandText(std::uint16_t cmd_id) { return "command " + std::to_string(cmd_id); }

}  // namespace

RpcRequest EchoRequest(std::uint16_t cmd_id, std::int32_t reply_bytes) {
  RpcRequest request;
  request.cmd_id(cmd_id);
  request.int_params({reply_bytes});
  request.cmd_text(CommandText(cmd_id));
  return request;
}

RpcReply EchoReply(const RpcRequest& request) {
  RpcReply reply;
  reply.cmd_id(request.cmd_id());
  reply.success(true);
  reply.string_values({request.cmd_text().to_string()});
  // A request without integer parameters asks for no bytes, and a zero or negative count also
  // gives an empty byte list.
  const std::int32_t bytes = request.int_params().empty() ? 0 : request.int_params().front();
  reply.byte_data().resize(bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
  for (std::size_t i = 0; i < reply.byte_data().size(); ++i) {
    reply.byte_data()[i] = PatternByte(request.cmd_id(), i);
  }
  return reply;
}

bool IsEchoOf(const RpcReply& reply, std::uint16_t cmd_id, std::int32_t reply_bytes, std::string& why) {
  // When only success is false, the message still names both command numbers, which are then
  // equal.
  if (reply.cmd_id() != cmd_id || !reply.success()) {
    why = "command " + std::to_string(reply.cmd_id()) + " instead of " + std::to_string(cmd_id);
    return false;
  }
  if (reply.string_values() != std::vector<std::string>{CommandText(cmd_id)}) {
    why = "texts of another reply";
    return false;
  }
  if (reply.byte_data().size() != static_cast<std::size_t>(reply_bytes)) {
    why = std::to_string(reply.byte_data().size()) + " bytes instead of " + std::to_string(reply_bytes);
    return false;
  }
  for (std::size_t i = 0; i < reply.byte_data().size(); ++i) {
    if (reply.byte_data()[i] != PatternByte(cmd_id, i)) {
      why = "byte " + std::to_string(i) + " differs";
      return false;
    }
  }
  return true;
}

// Channel "echo" gives topics "rt/echo_request" and "rt/echo_reply" on the test domain, restricted
// to the loopback whitelist.
Responder::Endpoints ResponderEndpoints(const std::string& channel) {
  return {.domain_id = kDomain,
          .interface_whitelist = kLoopbackOnly,
          .request_topic = "rt/" + channel + "_request",
          .reply_topic = "rt/" + channel + "_reply"};
}

}  // namespace zantic::middleware2::test
