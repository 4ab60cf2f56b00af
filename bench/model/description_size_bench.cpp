// The model's build (description checks, description read, multibody,
// solvers) of descriptions up to the 1,000,000 bytes that a download can
// carry, as a faulty robot could serve them: the build runs with the model's
// lock held, so this is the longest a description can keep the model's
// queries waiting. Every description is either built or refused; the
// counter "refused" says which, the label how.
#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <algorithm>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

#include "model/model_state.hpp"
#include "msgs/uvo_msgs/msg/RPCReply.hpp"
#include "robot/robot_info_completion.hpp"
#include "xml_attributes.hpp"

namespace {

constexpr std::size_t kDownloadBytes = uvo_msgs::msg::kMaxByteDataLength;

// A chain of revolute joints with as many links as `bytes` bytes of description hold.
std::string ChainOfSize(std::size_t bytes, int& joints) {
  const std::string end = "</robot>";
  std::string urdf = "<robot name='chain'><link name='l0'/>";
  for (joints = 0;; ++joints) {
    const std::string parent = std::to_string(joints);
    const std::string child = std::to_string(joints + 1);
    const std::string next = "<link name='l" + child + "'/><joint name='j" + child +
                             "' type='revolute'><parent link='l" + parent + "'/><child link='l" + child + "'/></joint>";
    if (urdf.size() + next.size() + end.size() > bytes) {
      break;
    }
    urdf += next;
  }
  return urdf + end;
}

// An open description (no "</robot>") of a chain of `joints` revolute joints
// and `frames` fixed links after them.
std::string ChainWithFrames(int joints, int frames) {
  std::string urdf = "<robot name='arm'><link name='l0'/>";
  for (int link = 1; link <= joints + frames; ++link) {
    urdf += "<link name='l" + std::to_string(link) + "'><inertial><mass value='1'/><inertia ixx='0.1' ixy='0' "
            "ixz='0' iyy='0.1' iyz='0' izz='0.1'/></inertial></link><joint name='j" + std::to_string(link) +
            "' type='" + (link <= joints ? "revolute" : "fixed") + "'><parent link='l" + std::to_string(link - 1) +
            "'/><child link='l" + std::to_string(link) + "'/><origin xyz='0 0 0.1'/><axis xyz='0 0 1'/></joint>";
  }
  return urdf;
}

// Builds `urdf` for a robot of `dof` joints once per iteration. The label is
// "built" or the start of the refusal's text.
void Build(benchmark::State& state, const std::string& urdf, std::size_t dof) {
  std::string refusal;
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(zantic::uvo_impl::BuildModelState(urdf, static_cast<std::uint32_t>(dof),
                                                                 Eigen::Vector3d(0, 0, -9.81), std::nullopt));
    } catch (const std::exception& error) {
      refusal = error.what();
    }
  }
  state.counters["bytes"] = static_cast<double>(urdf.size());
  state.counters["refused"] = refusal.empty() ? 0 : 1;
  state.SetLabel(refusal.empty() ? "built" : refusal.substr(0, 120));
}

// The longest chain that fits, for the most joints a Robot accepts: refused
// by its link count before anything is built.
void BM_ChainOfBytes(benchmark::State& state) {
  int joints = 0;
  const std::string urdf = ChainOfSize(static_cast<std::size_t>(state.range(0)), joints);
  Build(state, urdf, zantic::uvo_impl::kMaxJointCount);
  state.counters["joints"] = joints;
}

BENCHMARK(BM_ChainOfBytes)
    ->Arg(static_cast<std::int64_t>(kDownloadBytes) / 4)
    ->Arg(static_cast<std::int64_t>(kDownloadBytes) / 2)
    ->Arg(static_cast<std::int64_t>(kDownloadBytes))
    ->Unit(benchmark::kMillisecond);

// The largest model a Robot and its description may give: 15 joints and 62
// links (the root, one per joint and 46 fixed frames).
void BM_LargestAcceptedChain(benchmark::State& state) {
  const std::size_t dof = zantic::uvo_impl::kMaxJointCount;
  Build(state, ChainWithFrames(static_cast<int>(dof), 46) + "</robot>", dof);
}

BENCHMARK(BM_LargestAcceptedChain)->Unit(benchmark::kMillisecond);

// `head`, as many attributes as fit in the download with `tail`, and `tail`.
std::string WithManyAttributes(const std::string& head, const std::string& tail) {
  // More attributes than fit, cut before the first one that does not.
  const std::string more = zantic::test::XmlAttributes(200000);
  return head + more.substr(0, more.rfind(' ', kDownloadBytes - head.size() - tail.size())) + tail;
}

// One element carrying as many attributes as fit in the download: refused
// before the XML reader, whose duplicate check is quadratic, runs.
void BM_OneElementOfManyAttributes(benchmark::State& state) {
  const std::string urdf = WithManyAttributes(ChainWithFrames(7, 0) + "<extra", "/></robot>");
  Build(state, urdf, 7);
  state.counters["attributes"] = static_cast<double>(std::count(urdf.begin(), urdf.end(), '='));
}

BENCHMARK(BM_OneElementOfManyAttributes)->Unit(benchmark::kMillisecond);

// Elements of 64 attributes each, the most accepted, filling the download
// beside a 7-joint arm: read and built.
void BM_ElementsAtTheAttributeBound(benchmark::State& state) {
  const std::string element = "<extra" + zantic::test::XmlAttributes(64) + "/>";
  std::string urdf = ChainWithFrames(7, 0);
  while (urdf.size() + element.size() + 9 <= kDownloadBytes) {
    urdf += element;
  }
  Build(state, urdf + "</robot>", 7);
}

BENCHMARK(BM_ElementsAtTheAttributeBound)->Unit(benchmark::kMillisecond);

// Shapes of description that a faulty robot could serve to make its reading
// slow, each filling the download beside a 7-joint arm (ChainWithFrames(7, 0),
// still open): each is built or refused.

// `head`, then `unit` as often as fits in the download with `tail`, then `tail`.
std::string Filled(const std::string& head, const std::string& unit, const std::string& tail) {
  std::string text = head;
  while (text.size() + unit.size() + tail.size() <= kDownloadBytes) {
    text += unit;
  }
  return text + tail;
}

std::string AttributesOnAnEndTag() { return WithManyAttributes(ChainWithFrames(7, 0) + "<extra></extra", "></robot>"); }

std::string DeepNesting() {
  const std::string head = ChainWithFrames(7, 0);
  const std::size_t depth = (kDownloadBytes - head.size() - 8) / 7;
  std::string urdf = head;
  for (std::size_t level = 0; level < depth; ++level) {
    urdf += "<a>";
  }
  for (std::size_t level = 0; level < depth; ++level) {
    urdf += "</a>";
  }
  return urdf + "</robot>";
}

std::string ManySmallElements() { return Filled(ChainWithFrames(7, 0), "<e/>", "</robot>"); }

// One fixed frame whose name fills the download, named twice (link and joint's child).
std::string LongAttributeValues() {
  const std::string frame((kDownloadBytes - ChainWithFrames(7, 0).size() - 120) / 2, 'f');
  return ChainWithFrames(7, 0) + "<link name='" + frame + "'/><joint name='j' type='fixed'><parent link='l7'/>" +
         "<child link='" + frame + "'/></joint></robot>";
}

// The arm with a name of `unit` as often as fits: the description reader
// reads the robot's name.
std::string ArmNamedOf(const std::string& unit) {
  const std::string arm = ChainWithFrames(7, 0);
  const std::string named = "<robot name='arm'>";
  return Filled("<robot name='", unit, "'>" + arm.substr(named.size()) + "</robot>");
}

std::string ManyEntityReferences() { return ArmNamedOf("&amp;&#x3C;"); }

// Numeric character references without their ';', each of which the XML
// reader would follow to the value's end.
std::string UnterminatedCharacterReferences() { return ArmNamedOf("&#"); }

std::string ManyComments() { return Filled(ChainWithFrames(7, 0), "<!--c-->", "</robot>"); }

std::string ManyCdataSections() { return Filled(ChainWithFrames(7, 0), "<![CDATA[c]]>", "</robot>"); }

// At the document's start, the only place the XML reader takes them.
std::string ManyProcessingInstructions() { return Filled("", "<?p i?>", ChainWithFrames(7, 0) + "</robot>"); }

std::string ALargeDoctype() {
  return Filled("<!DOCTYPE robot [", "<!ENTITY e 'x'>", "]>" + ChainWithFrames(7, 0) + "</robot>");
}

void BM_AdversarialShape(benchmark::State& state, std::string (*shape)()) { Build(state, shape(), 7); }

BENCHMARK_CAPTURE(BM_AdversarialShape, attributes_on_an_end_tag, &AttributesOnAnEndTag)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AdversarialShape, deep_nesting, &DeepNesting)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AdversarialShape, many_small_elements, &ManySmallElements)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AdversarialShape, long_attribute_values, &LongAttributeValues)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AdversarialShape, many_entity_references, &ManyEntityReferences)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AdversarialShape, unterminated_character_references, &UnterminatedCharacterReferences)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AdversarialShape, many_comments, &ManyComments)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AdversarialShape, many_cdata_sections, &ManyCdataSections)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AdversarialShape, many_processing_instructions, &ManyProcessingInstructions)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AdversarialShape, a_large_doctype, &ALargeDoctype)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
