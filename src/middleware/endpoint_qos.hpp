#pragma once

#include <cstdint>

#include <fastdds/dds/publisher/qos/DataWriterQos.hpp>
#include <fastdds/dds/subscriber/qos/DataReaderQos.hpp>

namespace zantic::middleware2 {

/// History depth used for a requested depth: the depth itself when positive, else 1.
std::int32_t EffectiveHistoryDepth(int depth);

/// Reliable, volatile, keep-last writer of depth `d` = EffectiveHistoryDepth(depth)
/// with resource limits 10·d / d / d / 1, asynchronous publishing,
/// preallocated-with-realloc history memory and data sharing off. Every other
/// field of `base` is kept.
eprosima::fastdds::dds::DataWriterQos ReliableWriterQos(eprosima::fastdds::dds::DataWriterQos base, int depth);

/// Best-effort, volatile, keep-last-1 writer with resource limits 10 / 1 / 1 / 1,
/// a 50 µs blocking time, synchronous publishing when `synchronous` (else
/// asynchronous), preallocated-with-realloc history memory and data sharing off.
eprosima::fastdds::dds::DataWriterQos RealtimeWriterQos(eprosima::fastdds::dds::DataWriterQos base,
                                                        bool synchronous);

/// Reader counterpart of ReliableWriterQos, without a publish mode, and with
/// preallocated history memory: payloads of the size the type is registered
/// with (its receive capacity, see msgs::TopicEnd), so that a sample larger
/// than that is dropped unassembled. One sample is allocated up front
/// (resource limits 10·d / d / 1 / 1), more as they are needed.
eprosima::fastdds::dds::DataReaderQos ReliableReaderQos(eprosima::fastdds::dds::DataReaderQos base, int depth);

/// Reader counterpart of RealtimeWriterQos, without a publish mode, with the
/// preallocated history memory and the single sample allocated up front of
/// ReliableReaderQos.
eprosima::fastdds::dds::DataReaderQos RealtimeReaderQos(eprosima::fastdds::dds::DataReaderQos base);

}  // namespace zantic::middleware2
