#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include <fastdds/dds/core/status/SubscriptionMatchedStatus.hpp>
#include <fastdds/dds/subscriber/DataReader.hpp>
#include <fastdds/dds/subscriber/DataReaderListener.hpp>
#include <fastdds/dds/subscriber/SampleInfo.hpp>

namespace zantic::middleware2 {

/// Reader listener of FastDDSSubscriber: takes each sample into the owner's
/// buffer on the DDS library's reception thread and calls the owner's callback
/// on every `filtering_factor`-th valid sample. The buffer is written without a
/// lock: an owner reading it from another thread copies it inside the callback.
template <class T>
class FastDDSListener : public eprosima::fastdds::dds::DataReaderListener {
 public:
  using Message = typename T::type;

  /// @param callback called after each `filtering_factor`-th valid sample; may be
  ///        empty, in which case samples are still taken into `message`.
  /// @param message the owner's buffer (not owned); must outlive the reader.
  /// @param filtering_factor 1 passes every sample on.
  /// @throws std::invalid_argument "Input param <message> is nullptr" (checked first).
  /// @throws std::out_of_range "Input param <filtering_factor> must be positive".
  FastDDSListener(std::function<void()> callback, Message* message, std::uint32_t filtering_factor)
      : message_(message), callback_(std::move(callback)), filtering_factor_(filtering_factor) {
    if (message_ == nullptr) {
      throw std::invalid_argument("Input param <message> is nullptr");
    }
    if (filtering_factor_ == 0) {
      throw std::out_of_range("Input param <filtering_factor> must be positive");
    }
  }

  /// Takes at most one sample; a missing or invalid sample (an instance-state
  /// change) reaches nobody.
  void on_data_available(eprosima::fastdds::dds::DataReader* reader) override {
    if (reader->take_next_sample(message_, &sample_info_) != eprosima::fastrtps::types::ReturnCode_t::RETCODE_OK) {
      return;
    }
    if (!sample_info_.valid_data || !callback_) {
      return;
    }
    ++sample_count_;
    if (sample_count_ % filtering_factor_ == 0) {
      callback_();
    }
  }

  /// Follows the last change of the match count: +1 sets, -1 clears; keeps
  /// the number of writers matched.
  void on_subscription_matched(eprosima::fastdds::dds::DataReader* /*reader*/,
                               const eprosima::fastdds::dds::SubscriptionMatchedStatus& info) override {
    matched_writers_ = info.current_count;
    if (info.current_count_change == 1) {
      matched_ = true;
    } else if (info.current_count_change == -1) {
      matched_ = false;
    }
  }

  /// Whether the last match change was a writer appearing.
  bool matched() const { return matched_; }

  /// Number of writers matched now.
  std::int32_t matched_writers() const { return matched_writers_; }

 private:
  Message* message_;
  eprosima::fastdds::dds::SampleInfo sample_info_;
  std::function<void()> callback_;
  std::uint32_t filtering_factor_;
  std::uint64_t sample_count_ = 0;
  std::atomic<bool> matched_{false};
  std::atomic<std::int32_t> matched_writers_{0};
};

}  // namespace zantic::middleware2
