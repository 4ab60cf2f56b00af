/*
 * Tests whether a writer currently has a matched reader by reading its publication-matched status.
 */
#include "middleware/peer_match.hpp"

#include <fastdds/dds/core/status/PublicationMatchedStatus.hpp>

namespace zantic::middleware2 {

bool HasMatchedReader(const eprosima::fastdds::dds::DataWriter& writer) {
  eprosima::fastdds::dds::PublicationMatchedStatus status;
  // A failed status read counts as no match.
  return writer.get_publication_matched_status(status) == eprosima::fastrtps::types::ReturnCode_t::RETCODE_OK &&
         status.current_count > 0;
}

}  // namespace zantic::middleware2
