// The generic 7-joint arm: one update (positions and velocities in, kinematics
// out) plus the mass matrix, gravity torques, Coriolis torques and the flange
// Jacobian, by our rigid-body layer and by Orocos KDL in the same run. The
// counter allocs/eval shows the heap allocations of one evaluation.
#include <benchmark/benchmark.h>

#include <fstream>
#include <kdl/chaindynparam.hpp>
#include <kdl/chainfksolverpos_recursive.hpp>
#include <kdl/chainjnttojacsolver.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "allocation_counter.hpp"
#include "kdl_chain.hpp"
#include "model/rbd/coriolis.hpp"
#include "model/rbd/forward_dynamics.hpp"
#include "model/rbd/jacobian.hpp"
#include "model/rbd/kinematics.hpp"
#include "model/rbd/urdf_parser.hpp"

namespace {

using namespace zantic::uvo_impl::rbd;

// The states wrap around with a modulo in run, so benchmarks cycle through 64 inputs.
constexpr int kStates = 64;

// Reads the whole file named by the build's ZANTIC_ARM7_URDF definition; both arms parse this
// text.
std::string armUrdf() {
  std::ifstream file(ZANTIC_ARM7_URDF);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// Joint positions and velocities the benchmarks cycle through.
struct States {
  // Fixed seed 5, so every benchmark and every run sees the same states. Angles are drawn from
  // [-3, 3) and speeds from [-2, 2).
  explicit States(int dof) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> angle(-3.0, 3.0);
    std::uniform_real_distribution<double> speed(-2.0, 2.0);
    for (int i = 0; i < kStates; ++i) {
      positions.emplace_back(dof);
      velocities.emplace_back(dof);
      for (int k = 0; k < dof; ++k) {
        positions.back()(k) = angle(random);
        velocities.back()(k) = speed(random);
      }
    }
  }
  std::vector<Eigen::VectorXd> positions;
  std::vector<Eigen::VectorXd> velocities;
};

struct OurArm {
  // mb is a reference into parsed, which is why parsed is declared first; the jacobian is 6 rows
  // by the model's degrees of freedom.
  OurArm()
      : parsed(parsers::from_urdf(armUrdf())),
        mb(parsed.mb),
        mbc(parsed.mbc),
        dynamics(mb),
        flange(mb, "flange"),
        coriolis(mb),
        jacobian(6, mb.nrDof()),
        coriolisTorques(mb.nrDof()),
        gravity(mb.nrDof()),
        saved(mb.nrDof()) {
    mbc.gravity = {0.0, 0.0, 9.81};
  }

  // Copies only joints with degrees of freedom, each taken as having one, from the flat vectors at
  // jointPosInDof. Velocity propagation follows kinematics because it uses the updated poses.
  void update(const Eigen::VectorXd& q, const Eigen::VectorXd& alpha) {
    for (int i = 0; i < mb.nrJoints(); ++i) {
      if (mb.joint(i).dof() > 0) {
        mbc.q[i][0] = q(mb.jointPosInDof(i));
        mbc.alpha[i][0] = alpha(mb.jointPosInDof(i));
      }
    }
    forwardKinematics(mb, mbc);
    forwardVelocity(mb, mbc);
  }

  // Writes into the 6-row matrix sized in the constructor, so the call reuses that storage.
  void flangeJacobian() { flange.fullJacobian(mb, flange.jacobian(mb, mbc), jacobian); }

  // Gravity torques as bias torques at zero velocity, restoring the velocities
  // and the kinematics afterwards.
  void gravityByZeroVelocity() {
    for (int i = 0; i < mb.nrJoints(); ++i) {
      if (mb.joint(i).dof() > 0) {
        // saved is indexed like the input vectors, so the restore loop below puts each velocity
        // back on its joint.
        saved(mb.jointPosInDof(i)) = mbc.alpha[i][0];
        mbc.alpha[i][0] = 0.0;
      }
    }
    forwardKinematics(mb, mbc);
    forwardVelocity(mb, mbc);
    dynamics.computeC(mb, mbc);
    // A copy is needed: the caller's next computeC with the real velocities overwrites C().
    gravity = dynamics.C();
    for (int i = 0; i < mb.nrJoints(); ++i) {
      if (mb.joint(i).dof() > 0) {
        mbc.alpha[i][0] = saved(mb.jointPosInDof(i));
      }
    }
    forwardKinematics(mb, mbc);
    forwardVelocity(mb, mbc);
  }

  parsers::ParserResult parsed;
  const MultiBody& mb;
  MultiBodyConfig mbc;
  ForwardDynamics dynamics;
  Jacobian flange;
  Coriolis coriolis;
  Eigen::MatrixXd jacobian;
  Eigen::VectorXd coriolisTorques;
  Eigen::VectorXd gravity;
  Eigen::VectorXd saved;
};

// The solvers use the chain passed to them, so chain is declared and built first.
struct KdlArm {
  KdlArm()
      : chain(zantic::model_testing::kdlChainFromUrdf(armUrdf(), "flange")),
        pose(chain),
        jacobianSolver(chain),
        dynamics(chain, KDL::Vector(0.0, 0.0, -9.81)),
        q(chain.getNrOfJoints()),
        qd(chain.getNrOfJoints()),
        gravity(chain.getNrOfJoints()),
        coriolis(chain.getNrOfJoints()),
        mass(chain.getNrOfJoints()),
        jacobian(chain.getNrOfJoints()) {}

  void set(const Eigen::VectorXd& positions, const Eigen::VectorXd& velocities) {
    q.data = positions;
    qd.data = velocities;
  }

  KDL::Chain chain;
  KDL::ChainFkSolverPos_recursive pose;
  KDL::ChainJntToJacSolver jacobianSolver;
  KDL::ChainDynParam dynamics;
  KDL::JntArray q;
  KDL::JntArray qd;
  KDL::JntArray gravity;
  KDL::JntArray coriolis;
  KDL::JntSpaceInertiaMatrix mass;
  KDL::Jacobian jacobian;
  KDL::Frame flange;
};

// Runs `evaluate(state index)` per iteration and reports allocations per evaluation.
template <typename Evaluate>
void run(benchmark::State& state, Evaluate evaluate) {
  // One evaluation runs before the counter starts, so allocations made on first use are left out
  // of allocs/eval.
  int index = 0;
  evaluate(index);
  const zantic::test::AllocationCounter allocations;
  for (auto _ : state) {
    evaluate(index);
    index = (index + 1) % kStates;
  }
  // Allocations during the timed loop divided by iterations: for example, 0 over any count gives
  // 0.
  state.counters["allocs/eval"] =
      benchmark::Counter(static_cast<double>(allocations.Count()) /
                         static_cast<double>(state.iterations()));
}

// `gravity(arm)` yields the gravity torques at the updated state.
template <typename Gravity>
void Ours_UpdateMgcJ(benchmark::State& state, Gravity gravity) {
  // Evaluates the mass matrix, gravity, bias and Jacobian in that order. Gravity comes before
  // computeC because the zero-velocity variant runs computeC itself, and the Coriolis torques are
  // the bias minus gravity.
  OurArm arm;
  const States states(arm.mb.nrDof());
  run(state, [&](int i) {
    arm.update(states.positions[i], states.velocities[i]);
    arm.dynamics.computeH(arm.mb, arm.mbc);
    const Eigen::VectorXd& gravityTorques = gravity(arm);
    arm.dynamics.computeC(arm.mb, arm.mbc);
    arm.coriolisTorques.noalias() = arm.dynamics.C() - gravityTorques;
    arm.flangeJacobian();
    benchmark::DoNotOptimize(arm.dynamics.H().data());
    benchmark::DoNotOptimize(arm.coriolisTorques.data());
    benchmark::DoNotOptimize(arm.jacobian.data());
  });
}

const Eigen::VectorXd& gravityTorques(OurArm& arm) {
  // Reads the kinematics already computed by update.
  arm.dynamics.computeG(arm.mb, arm.mbc);
  return arm.dynamics.G();
}

// Gravity taken as bias torques at zero velocity: kinematics run twice more.
const Eigen::VectorXd& gravityByZeroVelocity(OurArm& arm) {
  arm.gravityByZeroVelocity();
  return arm.gravity;
}

// One quantity at a time. Ours reads the kinematics of the update; each KDL
// solver runs its own from the joint positions.
void Ours_Update(benchmark::State& state) {
  // Times the update alone, the part each KDL solver repeats internally from the joint positions.
  OurArm arm;
  const States states(arm.mb.nrDof());
  run(state, [&](int i) {
    arm.update(states.positions[i], states.velocities[i]);
    benchmark::DoNotOptimize(arm.mbc.bodyPosW.data());
  });
}

template <typename Quantity>
void Ours(benchmark::State& state, Quantity quantity) {
  OurArm arm;
  const States states(arm.mb.nrDof());
  // Leaves the model at the last of the 64 states; the timed quantity is then evaluated at that
  // one state, since the index is ignored.
  for (int i = 0; i < kStates; ++i) {
    arm.update(states.positions[i], states.velocities[i]);
  }
  run(state, [&](int) {
    quantity(arm);
    // Forces results written to memory to count, so the quantity is not optimized away.
    benchmark::ClobberMemory();
  });
}

template <typename Quantity>
void Kdl(benchmark::State& state, Quantity quantity) {
  KdlArm arm;
  const States states(static_cast<int>(arm.chain.getNrOfJoints()));
  run(state, [&](int i) {
    // Setting the state copies both vectors each iteration, so KDL's times include the copy.
    arm.set(states.positions[i], states.velocities[i]);
    quantity(arm);
    benchmark::ClobberMemory();
  });
}

}  // namespace

BENCHMARK_CAPTURE(Ours_UpdateMgcJ, GravityTorques, gravityTorques);
BENCHMARK_CAPTURE(Ours_UpdateMgcJ, GravityByZeroVelocity, gravityByZeroVelocity);
// The same five quantities as Ours_UpdateMgcJ, each KDL solver running its own pass over the
// chain.
BENCHMARK_CAPTURE(Kdl, UpdateMgcJ, [](KdlArm& arm) {
  arm.pose.JntToCart(arm.q, arm.flange);
  arm.dynamics.JntToMass(arm.q, arm.mass);
  arm.dynamics.JntToGravity(arm.q, arm.gravity);
  arm.dynamics.JntToCoriolis(arm.q, arm.qd, arm.coriolis);
  arm.jacobianSolver.JntToJac(arm.q, arm.jacobian);
});
BENCHMARK(Ours_Update);
BENCHMARK_CAPTURE(Kdl, FlangePose, [](KdlArm& arm) { arm.pose.JntToCart(arm.q, arm.flange); });
BENCHMARK_CAPTURE(Ours, MassMatrix, [](OurArm& arm) { arm.dynamics.computeH(arm.mb, arm.mbc); });
BENCHMARK_CAPTURE(Kdl, MassMatrix, [](KdlArm& arm) { arm.dynamics.JntToMass(arm.q, arm.mass); });
BENCHMARK_CAPTURE(Ours, Gravity, [](OurArm& arm) { arm.dynamics.computeG(arm.mb, arm.mbc); });
BENCHMARK_CAPTURE(Kdl, Gravity, [](KdlArm& arm) { arm.dynamics.JntToGravity(arm.q, arm.gravity); });
// Coriolis torques are computed as the bias minus gravity, so both are recomputed each iteration.
BENCHMARK_CAPTURE(Ours, Coriolis, [](OurArm& arm) {
  arm.dynamics.computeC(arm.mb, arm.mbc);
  arm.dynamics.computeG(arm.mb, arm.mbc);
  arm.coriolisTorques.noalias() = arm.dynamics.C() - arm.dynamics.G();
});
BENCHMARK_CAPTURE(Kdl, Coriolis,
                  [](KdlArm& arm) { arm.dynamics.JntToCoriolis(arm.q, arm.qd, arm.coriolis); });
BENCHMARK_CAPTURE(Ours, FlangeJacobian, [](OurArm& arm) { arm.flangeJacobian(); });
BENCHMARK_CAPTURE(Kdl, FlangeJacobian,
                  [](KdlArm& arm) { arm.jacobianSolver.JntToJac(arm.q, arm.jacobian); });
// Only the rigid-body layer is timed here; no KDL benchmark is registered for the Coriolis matrix
// or the Jacobian derivative.
BENCHMARK_CAPTURE(Ours, CoriolisMatrix,
                  [](OurArm& arm) { arm.coriolis.coriolis(arm.mb, arm.mbc); });
BENCHMARK_CAPTURE(Ours, FlangeJacobianDot,
                  [](OurArm& arm) { arm.flange.jacobianDot(arm.mb, arm.mbc); });

BENCHMARK_MAIN();
