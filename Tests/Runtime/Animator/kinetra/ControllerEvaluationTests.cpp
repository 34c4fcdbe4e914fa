/*
 * Steps whole controllers through ControllerRig and compares the values, states and motions with
 * expected ones. One test replays a reference table: its lines become descriptions, a rig is built
 * from them, and in each frame parameters and scripted state starts are written before Step and
 * results read after it. Most other tests use tiny machines whose clips hold simple numbers, so
 * that the expected blend can be worked out by hand. A rig carries state from frame to frame,
 * hence a new rig for each case. The last test does without a rig and calls ValuesFromClip
 * directly.
 */
#include "Runtime/Animator/kinetra/ControllerEvaluation.h"

#include "Tests/Runtime/Animator/kinetra/ControllerRig.h"
#include "Tests/Runtime/Animator/kinetra/HumanFixture.h"
#include "Tests/Runtime/Animator/kinetra/ReferenceCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

using namespace controller_rig;
using animator_reference::Floats;
using animator_reference::Groups;
using animator_reference::HexFloat;

namespace
{
// Words 0 to 4 are the destination state, two floats, a flag and the number of conditions, and
// four words for each condition follow. There must be as many words as that number asks for, since
// they are read by position.
TransitionDescription ReadTransition(const std::vector<std::string>& w)
{
    TransitionDescription t{std::uint32_t(std::stoul(w[0])), HexFloat(w[1]), HexFloat(w[2]), w[3] == "1", {}};
    const std::size_t conditions = std::stoul(w[4]);
    for (std::size_t c = 0; c < conditions; ++c)
    {
        // Conditions start at word 5 and take 4 words each: condition 0 is at 5, condition 1 at 9.
        const std::size_t at = 5 + 4 * c;
        t.conditions.push_back({std::uint32_t(std::stoul(w[at])), std::uint32_t(std::stoul(w[at + 1])),
                                HexFloat(w[at + 2]), HexFloat(w[at + 3])});
    }
    return t;
}

struct ReferenceCase
{
    std::string name;
    // These flags and the weight describe layer 1; layer 0 keeps the defaults of its description
    // apart from its clips.
    bool additive = false, synced = false, timing = false, masked = false;
    float weight = 0.0f;
    std::vector<MachineDescription> machines;
    std::vector<LayerDescription> layers;
    std::vector<float> defaults;
    // Frame lines stay raw text and are split into groups when the test plays them.
    std::vector<std::string> frames;
};

// One pass over the table, steered by the first word of each line. K opens a case, M adds a
// machine to it, S and A add a state or any-state transitions to the machine opened last, C adds a
// clip to a layer, D gives the defaults and F a frame. The order matters: K has to come before the
// others, and M before its S and A lines.
std::vector<ReferenceCase> ReadReferenceCases()
{
    std::vector<ReferenceCase> cases;
    for (const std::string& line : animator_reference::ReadLines("controller_model"))
    {
        const std::vector<std::vector<std::string>> g = Groups(line);
        const std::vector<std::string>& head = g[0];
        if (head[0] == "K")
        {
            ReferenceCase c;
            c.name = head[1];
            c.additive = head[2] == "1";
            c.weight = HexFloat(head[3]);
            c.synced = head[4] == "1";
            c.timing = head[5] == "1";
            c.masked = head[6] == "1";
            c.layers.resize(2);
            // A synced layer shares machine 0 and plays its motion set 1; otherwise the layer has
            // machine 1 to itself and plays set 0.
            c.layers[1] = {c.synced ? 0u : 1u, c.synced ? 1u : 0u, c.additive, c.weight, c.timing, {}, {}};
            if (c.masked)
                c.layers[1].maskedValues = {1, 2, 4, 5, 7};
            cases.push_back(c);
            continue;
        }
        // Lines after a K line belong to the case opened last. The reference is taken anew for
        // each line, because push_back may move the cases.
        ReferenceCase& c = cases.back();
        if (head[0] == "M")
        {
            c.machines.emplace_back();
            c.machines.back().defaultState = std::uint32_t(std::stoul(head[3]));
        }
        else if (head[0] == "S")
        {
            StateDescription s{HexFloat(head[1]), {}};
            // Group 0 is the head, so transitions start at group 1. Empty groups are skipped,
            // which lets a state have none.
            for (std::size_t t = 1; t < g.size(); ++t)
                if (!g[t].empty())
                    s.transitions.push_back(ReadTransition(g[t]));
            c.machines.back().states.push_back(s);
        }
        else if (head[0] == "A")
        {
            for (std::size_t t = 1; t < g.size(); ++t)
                if (!g[t].empty())
                    c.machines.back().anyState.push_back(ReadTransition(g[t]));
        }
        else if (head[0] == "C")
        {
            // Either word 1 or word 3 being 1 puts the clip in layer 1. Within its layer a clip
            // keeps the order of the table.
            const std::uint32_t layer = head[3] == "1" || (head[1] == "1") ? 1u : 0u;
            ClipDescription clip{std::uint32_t(std::stoul(head[4])), HexFloat(head[5]), head[6] == "1", head[7] == "1",
                                 Floats(g[1])};
            c.layers[layer].clips.push_back(clip);
        }
        else if (head[0] == "D")
            c.defaults = Floats(g[1]);
        else if (head[0] == "F")
            c.frames.push_back(line);
    }
    return cases;
}

// Lanes 0 to 3 are x, y, z and w, counted from the address of x.
float Lane(const kinetra::math::float4& v, int lane)
{
    return (&v.x)[lane];
}
} // namespace

// Values are judged once per case by their largest error, so a failure names the worst frame,
// value and lane instead of each one that is off. States are checked in every frame, because wrong
// values mean little once the state is wrong.
TEST(ControllerEvaluation, TwoLayerGenericControllersGiveTheComposedReferenceEveryFrame)
{
    const std::vector<ReferenceCase> cases = ReadReferenceCases();
    ASSERT_EQ(cases.size(), 4u) << "the reference table is missing";
    // Gathered over all the cases: at least one has to interrupt a transition, or that path would
    // go untested.
    bool interrupted = false;
    for (const ReferenceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ControllerRig rig(c.machines, c.layers, c.defaults);
        // The machine whose state each layer shows. For a synced layer both entries are 0, and the
        // same memory is compared with the expected words of both layers.
        const std::uint32_t layerMachine[2] = {0, c.layers[1].machine};
        float worst = 0.0f;
        std::string worstAt;
        bool stateMismatch = false;
        // The case stops after the first frame with a wrong state, since later frames would differ
        // for that reason alone.
        for (std::size_t f = 0; f < c.frames.size() && !stateMismatch; ++f)
        {
            const std::vector<std::vector<std::string>> g = Groups(c.frames[f]);
            if (g[1][0] != "-")
                for (std::size_t k = 0; k + 1 < g[1].size(); k += 2)
                {
                    // Parameters are numbered across the types but stored by type: 0 is the float,
                    // 1 the int, and from 2 on they are bools, so parameter 3 is bool 1.
                    const std::uint32_t p = std::uint32_t(std::stoul(g[1][k]));
                    const float v = HexFloat(g[1][k + 1]);
                    kinetra::animation::ValueArray& values = rig.Parameters();
                    if (p == 0)
                        values.m_FloatValues.Get()[0] = v;
                    else if (p == 1)
                        values.m_IntValues.Get()[0] = std::int32_t(v);
                    else
                        values.m_BoolValues.Get()[p - 2] = v != 0.0f;
                }
            if (g[2][0] != "-")
            {
                // The request goes into slot 0 and the flag is raised in machine 0's memory. Both
                // are in place before Step, so that they act in this frame.
                rig.input->m_GotoStateInfos[0] = {std::uint32_t(std::stoul(g[2][0])), HexFloat(g[2][1]),
                                                  HexFloat(g[2][2]), HexFloat(g[2][3]), 0.0f};
                rig.MachineMemory(0).m_ActiveGotoState = true;
            }
            rig.Step(HexFloat(g[0][1]));

            // Three words for each layer: the state index, whether it is in transition, and the
            // blend factor. Layer 1 starts at word 3.
            const std::vector<std::string>& states = g[3];
            for (std::uint32_t layer = 0; layer < 2; ++layer)
            {
                const kinetra::statemachine::StateMachineMemory& m = rig.MachineMemory(layerMachine[layer]);
                interrupted = interrupted || m.m_InInterruptedTransition;
                const bool same = m.m_CurrentStateIndex == std::stoul(states[3 * layer]) &&
                                  m.m_InTransition == (states[3 * layer + 1] == "1") &&
                                  std::fabs(rig.MachineOutput(layerMachine[layer]).m_BlendFactor -
                                            HexFloat(states[3 * layer + 2])) <= 1e-5f;
                EXPECT_TRUE(same) << "frame " << f << " layer " << layer << ": state " << m.m_CurrentStateIndex
                                  << " in transition " << m.m_InTransition << ", expected " << states[3 * layer]
                                  << " " << states[3 * layer + 1];
                stateMismatch = stateMismatch || !same;
            }
            // Read after the step, because a curve can drive this parameter. The tolerance grows
            // with the value: for 200 it is 0.002.
            const float p0 = HexFloat(g[4][0]);
            EXPECT_NEAR(rig.Parameters().m_FloatValues.Get()[0], p0, 1e-5f * std::max(1.0f, std::fabs(p0)))
                << "frame " << f;
            const std::vector<float> expected = Floats(g[5]);
            // Runs through the packed floats without gaps: a value before kFloat0 takes four of
            // them, the others one.
            std::size_t at = 0;
            for (std::uint32_t v = 0; v < kValueCount; ++v)
            {
                const int lanes = v >= kFloat0 ? 1 : 4;
                for (int lane = 0; lane < lanes; ++lane, ++at)
                {
                    const float e = expected[at];
                    // Relative above 1 and absolute below: being off by 0.001 counts as 0.00001 on
                    // a value of 100, but as 0.001 on a value of 0.5.
                    const float error = std::fabs(Lane(rig.Output(v), lane) - e) / std::max(1.0f, std::fabs(e));
                    if (!(error <= worst))
                    {
                        worst = error;
                        worstAt = "frame " + std::to_string(f) + " value " + std::to_string(v) + " lane " +
                                  std::to_string(lane) + ": " + std::to_string(Lane(rig.Output(v), lane)) +
                                  " against " + std::to_string(e);
                    }
                }
            }
        }
        EXPECT_LE(worst, 1e-5f) << worstAt;
    }
    EXPECT_TRUE(interrupted) << "no script interrupts a transition";
}

namespace
{
// A clip of 1 s (or `seconds`) whose every curve holds `value`: F0 reads `value`, P0 (v, v, v, 0).
ClipDescription Flat(float value, float seconds = 1.0f)
{
    // Two samples span one interval, so a rate of 1 / seconds makes the clip last that long: 4 s
    // needs a rate of 0.25. The start's curves come first in the list, then the end's.
    return {2, 1.0f / seconds, false, false, std::vector<float>(2 * kCurveCount, value)};
}

// Defaults: positions (0.5, 0.5, 0.5, 0), identity rotations, unit scales, F0 -3 and F1 -4.
std::vector<float> Defaults()
{
    // Four floats for each of the eight vector values, then the two single floats: 3 x 4 + 3 x 4 +
    // 2 x 4 + 2 = 34 in all.
    std::vector<float> d;
    for (int i = 0; i < 3; ++i)
        d.insert(d.end(), {0.5f, 0.5f, 0.5f, 0.0f});
    for (int i = 0; i < 3; ++i)
        d.insert(d.end(), {0.0f, 0.0f, 0.0f, 1.0f});
    for (int i = 0; i < 2; ++i)
        d.insert(d.end(), {1.0f, 1.0f, 1.0f, 1.0f});
    // Negative, unlike what the flat clips hold, so a default that comes through is recognised at
    // once.
    d.insert(d.end(), {-3.0f, -4.0f});
    return d;
}

// Two states: 0 goes to 1 over half its length when trigger p3 is set; a script may start state 2.
MachineDescription TwoStates(std::uint32_t states = 2)
{
    MachineDescription m;
    // States from 2 on get no transition in or out. The count must be at least 2, as the
    // transition below leads to state 1.
    m.states.resize(states);
    m.states[0].transitions.push_back({1, 0.5f, 0.0f, false, {{kinetra::statemachine::kConditionIf, 3, 0.0f, 0.0f}}});
    return m;
}

float F0(const ControllerRig& rig)
{
    return rig.Output(kFloat0).x;
}
} // namespace

// The rows share one machine and leave its trigger unset, so state 0 plays and a single frame
// shows the result. A layer's fields are its machine, motion set, additive flag, weight, timing
// flag, the values under its mask (an empty list shuts none out) and its clips, one for each
// state.
TEST(ControllerEvaluation, LayerEdgeCases)
{
    struct Case
    {
        const char* what;
        std::vector<LayerDescription> layers;
        // Checks the rig after one frame of 0.1 s.
        void (*check)(ControllerRig&);
    };
    const std::uint32_t none = kinetra::controller::kNoStateMachine;
    const Case cases[] = {
        {"a layer playing no state machine adds nothing and leaves the masks as layer 0 left them",
         {{0, 0, false, 1.0f, false, {}, {Flat(2.0f), Flat(2.0f)}}, {none, 0, false, 1.0f, false, {}, {}}},
         [](ControllerRig& rig) {
             EXPECT_EQ(F0(rig), 2.0f);
             // The mask must still hold F0 as layer 0 left it: a layer without a machine may not
             // clear it.
             EXPECT_TRUE(rig.MaskEntry(*rig.controllerWorkspace->m_LayerMask, kFloat0));
             EXPECT_EQ(rig.set->m_ClipCounts[1], 0u);
         }},
        {"layer 0 without a clip leaves every value at its default",
         {{0, 0, false, 1.0f, false, {}, {ClipDescription{0}, ClipDescription{0}}}},
         [](ControllerRig& rig) {
             // A description with 0 samples stands for a state without a clip, so each value is
             // compared with its default in all four lanes.
             for (std::uint32_t v = 0; v < kValueCount; ++v)
             {
                 const kinetra::math::float4 value = rig.Output(v), expected = rig.Default(v);
                 EXPECT_TRUE(value.x == expected.x && value.y == expected.y && value.z == expected.z &&
                             value.w == expected.w)
                     << "value " << v;
             }
             EXPECT_EQ(rig.controllerWorkspace->m_ClipInfoCount, 0u);
         }},
        {"a value no clip animates keeps its default under every layer",
         {{0, 0, false, 1.0f, false, {}, {Flat(2.0f), Flat(2.0f)}}, {0, 1, true, 0.5f, false, {}, {Flat(1.0f), Flat(1.0f)}}},
         [](ControllerRig& rig) {
             // The clips have no curve for F1, so its default of -4 must survive both layers.
             EXPECT_EQ(rig.Output(kFloat0 + 1).x, -4.0f);
             EXPECT_FLOAT_EQ(F0(rig), 2.0f + 0.5f * (1.0f - 1.0f)); // an additive flat clip adds nothing
         }},
        {"an additive layer of weight 0 changes nothing",
         {{0, 0, false, 1.0f, false, {}, {Flat(2.0f), Flat(2.0f)}}, {0, 1, true, 0.0f, true, {}, {Flat(9.0f), Flat(9.0f)}}},
         [](ControllerRig& rig) {
             // Neither the single float nor the vector value may show anything of the 9, even with
             // timing switched on.
             EXPECT_EQ(F0(rig), 2.0f);
             EXPECT_EQ(rig.Output(0).x, 2.0f);
         }},
        {"an override layer of weight 0.25 moves the values under its mask only",
         {{0, 0, false, 1.0f, false, {}, {Flat(2.0f), Flat(2.0f)}},
          {0, 1, false, 0.25f, false, {1}, {Flat(6.0f), Flat(6.0f)}}},
         [](ControllerRig& rig) {
             // The mask lists value 1 only, so F0 and value 0 keep layer 0's 2.
             EXPECT_EQ(F0(rig), 2.0f);
             EXPECT_EQ(rig.Output(0).x, 2.0f);
             // A quarter of the way from 2 to 6 is 3.
             EXPECT_FLOAT_EQ(rig.Output(1).x, 2.0f + 0.25f * (6.0f - 2.0f));
         }},
        {"a parameter on a curve of another type keeps its value; one of the same type takes the curve's",
         {{0, 0, false, 1.0f, false, {}, {Flat(2.0f), Flat(2.0f)}}},
         [](ControllerRig& rig) {
             // The int parameter keeps the 7 written before the step, while the float one gives up
             // its own value for the clip's 2.
             EXPECT_EQ(rig.Parameters().m_IntValues.Get()[0], 7);
             EXPECT_EQ(rig.Parameters().m_FloatValues.Get()[0], 2.0f);
         }},
        {"a synced layer without timing leaves the state's length to the owner",
         {{0, 0, false, 1.0f, false, {}, {Flat(2.0f, 1.0f), Flat(2.0f)}},
          {0, 1, false, 0.5f, false, {}, {Flat(1.0f, 4.0f), Flat(1.0f)}}},
         [](ControllerRig& rig) {
             // The synced clip lasts 4 s, but with timing off the state keeps the 1 s of layer 0's
             // clip.
             EXPECT_FLOAT_EQ(rig.MachineMemory(0).m_StateMemoryArray[0].Get()->m_Duration, 1.0f);
         }},
        {"a synced layer with timing weights its clip's length into the state's",
         {{0, 0, false, 1.0f, false, {}, {Flat(2.0f, 1.0f), Flat(2.0f)}},
          {0, 1, false, 0.5f, true, {}, {Flat(1.0f, 4.0f), Flat(1.0f)}}},
         [](ControllerRig& rig) {
             // Layer 1's weight of 0.5 mixes 1 s and 4 s to 2.5 s.
             EXPECT_FLOAT_EQ(rig.MachineMemory(0).m_StateMemoryArray[0].Get()->m_Duration, 0.5f * 1.0f + 0.5f * 4.0f);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ControllerRig rig({TwoStates()}, c.layers, Defaults());
        rig.Parameters().m_IntValues.Get()[0] = 7;
        rig.Step(0.1f);
        c.check(rig);
    }
}

// Goes through three stages: a transition between two states, its interruption by a script, and
// the end of the fade. With flat clips of 1, 3 and 10 the expected value is a plain weighted sum
// at each stage.
TEST(ControllerEvaluation, AnInterruptedTransitionFadesItsFrozenSnapshotOutAsTheNextStateFadesIn)
{
    ControllerRig rig({TwoStates(3)}, {{0, 0, false, 1.0f, false, {}, {Flat(1.0f), Flat(3.0f), Flat(10.0f)}}},
                      Defaults());
    rig.Parameters().m_BoolValues.Get()[1] = true; // p3: state 0 towards state 1 over 0.5 s
    rig.Step(0.1f);
    rig.Step(0.1f);
    ASSERT_TRUE(rig.MachineMemory(0).m_InTransition);
    // Taken from the machine's output, so the checks below do not depend on the exact fraction
    // that two frames of 0.1 s reach.
    const float blend = rig.MachineOutput(0).m_BlendFactor;
    // Kept as the snapshot for the second stage. At a blend of 0.2 it would be 0.8 x 1 + 0.2 x 3 =
    // 1.4.
    const float shown = F0(rig);
    EXPECT_NEAR(shown, (1.0f - blend) * 1.0f + blend * 3.0f, 1e-5f);
    // The current state's clip comes first, then the next state's, and their weights add up to 1.
    const kinetra::controller::ClipInfo* infos = rig.controllerWorkspace->m_ClipInfos;
    ASSERT_EQ(rig.controllerWorkspace->m_ClipInfoCount, 2u);
    EXPECT_EQ(infos[0].m_ClipIndex, 0);
    EXPECT_EQ(infos[1].m_ClipIndex, 1);
    EXPECT_NEAR(infos[0].m_Weight, 1.0f - blend, 1e-6f);
    EXPECT_NEAR(infos[1].m_Weight, blend, 1e-6f);

    // A script starts state 2 over 0.5 s: what the transition showed fades out, frozen, by 1 - blend.
    rig.input->m_GotoStateInfos[0] = {kPathBase + 2, 0.0f, 0.5f, 0.0f, 0.0f};
    // Raised together with the request above and before the step, so that the next frame already
    // starts the move.
    rig.MachineMemory(0).m_ActiveGotoState = true;
    // Four frames cover 0.4 s of the 0.5 s fade, so the transition must still be running in each
    // of them.
    for (int frame = 0; frame < 4; ++frame)
    {
        rig.Step(0.1f);
        ASSERT_TRUE(rig.MachineMemory(0).m_InInterruptedTransition) << "frame " << frame;
        const float b = rig.MachineOutput(0).m_BlendFactor;
        // The snapshot stays fixed through the loop and only b moves: from 1.4, a b of 0.5 gives
        // 0.7 + 5 = 5.7.
        EXPECT_NEAR(F0(rig), (1.0f - b) * shown + b * 10.0f, 1e-5f) << "frame " << frame;
        // A lane of a vector value has to follow the same fade as the single float.
        EXPECT_NEAR(rig.Output(0).y, (1.0f - b) * shown + b * 10.0f, 1e-5f) << "frame " << frame;
    }
    // Three more frames bring the total to 0.7 s, past the end of the fade.
    for (int frame = 0; frame < 3; ++frame)
        rig.Step(0.1f);
    EXPECT_FALSE(rig.MachineMemory(0).m_InTransition);
    EXPECT_EQ(rig.MachineMemory(0).m_CurrentStateIndex, 2u);
    // Exactly 10, with no tolerance: once the transition is over, nothing of the snapshot may
    // remain.
    EXPECT_EQ(F0(rig), 10.0f);
}

// Layer 0's blend of two clips goes straight into the output only when the layer overrides: an
// additive layer 0 adds its blend to the defaults.
TEST(ControllerEvaluation, LayerZeroInATransitionOverridesOrAddsToTheDefaults)
{
    for (const bool additive : {false, true})
    {
        SCOPED_TRACE(additive ? "additive" : "override");
        ControllerRig rig({TwoStates()}, {{0, 0, additive, 1.0f, false, {}, {Flat(1.0f), Flat(3.0f)}}}, Defaults());
        rig.Parameters().m_BoolValues.Get()[1] = true; // p3: state 0 towards state 1 over 0.5 s
        rig.Step(0.1f);
        rig.Step(0.1f);
        // Without a running transition there would be no blend of two clips, and the check below
        // would prove nothing about it.
        ASSERT_TRUE(rig.MachineMemory(0).m_InTransition);
        const float blend = rig.MachineOutput(0).m_BlendFactor;
        ASSERT_GT(blend, 0.0f);
        // Flat clips are all start: relative to it, an additive layer adds nothing.
        EXPECT_NEAR(F0(rig), additive ? -3.0f : (1.0f - blend) * 1.0f + blend * 3.0f, 1e-5f);
        EXPECT_EQ(rig.Output(kFloat0 + 1).x, -4.0f); // no clip animates F1
    }
}

namespace
{
// A humanoid clip of 1 s: curve c holds value + c / 100 at its start and 0.5 more at its end, so
// the goals stand apart and move.
ClipDescription Humanoid(float value)
{
    ClipDescription clip{2, 1.0f, false, false, std::vector<float>(2 * kCurveCount), true};
    // Curve 27 of Humanoid(1) runs from 1.27 to 1.77 over the second, so after 0.1 s it reads 1.27
    // + 0.05 = 1.32. Several expected values below come from this.
    for (std::uint32_t c = 0; c < kCurveCount; ++c)
    {
        clip.samples[c] = value + 0.01f * float(c);
        clip.samples[kCurveCount + c] = clip.samples[c] + 0.5f;
    }
    return clip;
}

// The fixture humanoid as an avatar, from the rig's allocator.
kinetra::avatar::AvatarConstant* HumanAvatar(human_fixture::Fixture& body, TestAllocator& allocator)
{
    // The avatar lives in the caller's allocator, which therefore has to outlive the rigs built on
    // it.
    return kinetra::avatar::CreateAvatarConstant(body.skeleton, body.reference, body.reference, body.human, nullptr,
                                                 -1, kinetra::math::xform{}, allocator);
}

bool SameXform(const kinetra::math::xform& a, const kinetra::math::xform& b)
{
    // Compares bytes, which is stricter than comparing floats: 0 and -0 differ here.
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

TEST(ControllerEvaluation, HumanLayerEdgeCases)
{
    // Shared by the blocks below and declared ahead of their rigs, so both are destroyed after
    // them.
    human_fixture::Fixture body(0);
    TestAllocator avatars;
    // All bits set but bit 0, the root's bit in the first word of a body mask.
    const std::uint32_t noRoot = 0xFFFFFFFEu;

    // The target index is clamped to the body parts 0 to 5 before the clip finds its target.
    struct Target
    {
        std::int32_t asked, meant;
    };
    // The first two rows pair an index out of range with the one it is clamped to; the third pairs
    // two different valid indices.
    for (const Target t : {Target{-3, 0}, Target{9, 5}, Target{2, 3}})
    {
        kinetra::math::xform targets[2];
        // Two new rigs that are alike but for the target index, so nothing else can make the
        // targets differ.
        for (int k = 0; k < 2; ++k)
        {
            ControllerRig rig({TwoStates()}, {{0, 0, false, 1.0f, false, {}, {Humanoid(1.0f), Humanoid(1.0f)}}},
                              Defaults(), HumanAvatar(body, avatars));
            rig.input->m_TargetIndex = k == 0 ? t.asked : t.meant;
            rig.input->m_TargetTime = 0.5f;
            rig.Step(0.1f);
            targets[k] = rig.output->m_MotionOutput->m_TargetX;
        }
        // Index 2 against 3 (the two feet's goals) shows that the parts' targets differ.
        EXPECT_EQ(SameXform(targets[0], targets[1]), t.asked != 2) << "target index " << t.asked;
    }

    // A layer whose body mask lacks the root moves the full pose only; with the root, both.
    for (const std::uint32_t word0 : {noRoot, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(word0 == noRoot ? "without the root" : "with the root");
        // Layer 1 overrides at weight 1, so wherever its mask lets it in, nothing of layer 0 is
        // left.
        ControllerRig rig({TwoStates()},
                          {{0, 0, false, 1.0f, false, {}, {Humanoid(1.0f), Humanoid(1.0f)}},
                           {0, 1, false, 1.0f, false, {}, {Humanoid(5.0f), Humanoid(5.0f)}, {word0, 0xFFFFFFFFu}}},
                          Defaults(), HumanAvatar(body, avatars));
        rig.Step(0.1f);
        const float base = rig.output->m_HumanPoseBase->m_DoFArray[0];
        // The full pose takes layer 1's value with or without the root: 5.27 at the start and 0.05
        // more after 0.1 s.
        EXPECT_NEAR(rig.output->m_HumanPoseOutput->m_DoFArray[0], 5.27f + 0.05f, 1e-5f);
        // Without the root the base pose stays with layer 0, at 1.32; with it, the base pose
        // follows layer 1 to 5.32.
        EXPECT_NEAR(base, word0 == noRoot ? 1.27f + 0.05f : 5.27f + 0.05f, 1e-5f);
    }

    // A layer of weight 0 above layer 0 leaves the motion and both poses as layer 0 made them.
    {
        const LayerDescription base{0, 0, false, 1.0f, false, {}, {Humanoid(1.0f), Humanoid(1.0f)}};
        for (const bool additive : {false, true})
        {
            SCOPED_TRACE(additive ? "additive" : "override");
            // The same base layer alone and under a second layer of weight 0. Three frames are
            // stepped, so that a difference in what is carried between frames would show as well.
            ControllerRig alone({TwoStates()}, {base}, Defaults(), HumanAvatar(body, avatars));
            ControllerRig weighted({TwoStates()},
                                   {base, {0, 1, additive, 0.0f, false, {}, {Humanoid(5.0f), Humanoid(5.0f)}}},
                                   Defaults(), HumanAvatar(body, avatars));
            for (int frame = 0; frame < 3; ++frame)
            {
                alone.Step(0.1f);
                weighted.Step(0.1f);
            }
            const kinetra::animation::MotionOutput& a = *alone.output->m_MotionOutput;
            const kinetra::animation::MotionOutput& b = *weighted.output->m_MotionOutput;
            // Compared bit for bit: a layer of weight 0 may not cause even a rounding difference.
            EXPECT_TRUE(SameXform(a.m_DX, b.m_DX) && SameXform(a.m_MotionX, b.m_MotionX) &&
                        SameXform(a.m_PrevLeftFootX, b.m_PrevLeftFootX) && SameXform(a.m_TargetX, b.m_TargetX) &&
                        a.m_GravityWeight == b.m_GravityWeight);
            // Pointers to members, so that one loop body checks both the full and the base pose.
            for (auto pose : {&kinetra::avatar::AvatarOutput::m_HumanPoseOutput,
                              &kinetra::avatar::AvatarOutput::m_HumanPoseBase})
            {
                const kinetra::human::HumanPose& a = *(alone.output->*pose);
                const kinetra::human::HumanPose& b = *(weighted.output->*pose);
                EXPECT_TRUE(SameXform(a.m_RootX, b.m_RootX));
                EXPECT_EQ(a.m_DoFArray[0], b.m_DoFArray[0]);
                for (std::uint32_t goal = 0; goal < kinetra::human::HumanPose::kGoalCount; ++goal)
                    EXPECT_TRUE(SameXform(a.m_GoalArray[goal].m_X, b.m_GoalArray[goal].m_X)) << "goal " << goal;
            }
        }
    }

    // Moving feet give foot speeds; a frame of no time gives none and an even pivot.
    {
        ControllerRig rig({TwoStates()}, {{0, 0, false, 1.0f, false, {}, {Humanoid(1.0f), Humanoid(1.0f)}}},
                          Defaults(), HumanAvatar(body, avatars));
        rig.Step(0.1f);
        rig.Step(0.1f);
        EXPECT_GT(rig.workspace->m_FootSpeeds.x, 0.0f);
        EXPECT_GT(rig.workspace->m_FootSpeeds.z, 0.0f);
        // A speed is a distance over the frame's time, so a step of 0 needs an answer of its own:
        // four zeros, and a pivot weight half way between the feet.
        rig.Step(0.0f);
        const kinetra::math::float4 speeds = rig.workspace->m_FootSpeeds;
        EXPECT_TRUE(speeds.x == 0.0f && speeds.y == 0.0f && speeds.z == 0.0f && speeds.w == 0.0f);
        EXPECT_EQ(rig.memory->m_PivotWeight, 0.5f);
    }

    // The gravity weight comes from its curve when the clip has one, else from the clip's switch.
    // The index counts float values: F0 is float 0, F1 (no curve) float 1.
    struct Gravity
    {
        std::int32_t index;
        bool loopBlendPositionY;
        float expected; // F0's curve (27) reads 1.27 at the start and 0.5 more at the end
    };
    // A curve wins over the switch: index 0 gives 1.32, which also shows that the weight is not
    // limited to 1. Index 1 has no curve and -1 names none, so the switch decides: 1 when on, 0
    // when off.
    for (const Gravity g : {Gravity{0, true, 1.32f}, Gravity{1, false, 0.0f}, Gravity{-1, false, 0.0f},
                            Gravity{-1, true, 1.0f}, Gravity{1, true, 1.0f}})
    {
        SCOPED_TRACE(g.index);
        ClipDescription clip = Humanoid(1.0f);
        clip.loopBlendPositionY = g.loopBlendPositionY;
        ControllerRig rig({TwoStates()}, {{0, 0, false, 1.0f, false, {}, {clip, clip}}}, Defaults(),
                          HumanAvatar(body, avatars));
        // Written into the rig's animation set before the first step, which is the one that reads
        // it.
        rig.set->m_GravityWeightIndex = g.index;
        rig.Step(0.1f);
        EXPECT_NEAR(rig.output->m_MotionOutput->m_GravityWeight, g.expected, 1e-5f);
    }

    // Layer 0 without a clip clears the motion and both poses.
    {
        ControllerRig rig({TwoStates()}, {{0, 0, false, 1.0f, false, {}, {ClipDescription{0}, ClipDescription{0}}}},
                          Defaults(), HumanAvatar(body, avatars));
        // The sevens make the clearing visible; without them, zeros left over from creation would
        // pass as well.
        rig.output->m_HumanPoseOutput->m_DoFArray[3] = 7.0f;
        rig.output->m_HumanPoseBase->m_DoFArray[3] = 7.0f;
        rig.output->m_MotionOutput->m_DX.t.x = 7.0f;
        rig.Step(0.1f);
        EXPECT_EQ(rig.output->m_HumanPoseOutput->m_DoFArray[3], 0.0f);
        EXPECT_EQ(rig.output->m_HumanPoseBase->m_DoFArray[3], 0.0f);
        EXPECT_TRUE(SameXform(rig.output->m_MotionOutput->m_DX, kinetra::math::xform{}));
    }
}

TEST(ControllerEvaluation, ObjectReferenceKeysOutsideTheClipsTableGiveTheDefault)
{
    TestAllocator allocator;
    // A single int value stands for the object reference. Its curve holds a key, and the key picks
    // an entry of the clip's table.
    const std::uint32_t types[] = {kinetra::animation::kIntType};
    kinetra::animation::ValueArrayConstant* constant = kinetra::animation::CreateValueArrayConstant(types, 1, allocator);
    kinetra::animation::ValueArray* defaults = kinetra::animation::CreateValueArray(*constant, allocator);
    kinetra::animation::ValueArray* values = kinetra::animation::CreateValueArray(*constant, allocator);
    kinetra::animation::ValueArrayMask* mask = kinetra::animation::CreateValueArrayMask(*constant, allocator);
    // Not in the table, so a result of -7 can only be the default; the mask check at the end
    // relies on that.
    defaults->m_IntValues.Get()[0] = -7;
    const std::int32_t table[] = {11, 22, 33};
    std::int16_t intMap[] = {0};
    struct Case
    {
        float key;
        bool hasTable;
        std::int32_t expected;
    };
    // Keys lose their fraction, so 2.9 picks entry 2, which is 33, while 3 is one past the end. A
    // negative, huge or not-a-number key falls back to the default, and so does a valid key when
    // the clip has no table.
    const Case cases[] = {
        {1.0f, true, 22},  {2.9f, true, 33}, {3.0f, true, -7},  {-1.0f, true, -7},
        {std::nanf(""), true, -7}, {1e9f, true, -7}, {1.0f, false, -7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        float curves[] = {c.key};
        kinetra::animation::ClipOutput output{curves};
        kinetra::controller::AnimationSetClip clip;
        clip.m_IntMap = intMap;
        if (c.hasTable)
        {
            clip.m_ObjectReferenceTargets = table;
            clip.m_ObjectReferenceTargetCount = 3;
        }
        // Values and mask are reused from row to row, so a fallback has to write the default and
        // clear the mask entry, not just leave them alone: the row after 33 would otherwise still
        // read 33.
        kinetra::controller::ValuesFromClip(*defaults, clip, output, 4, *values, *mask);
        EXPECT_EQ(values->m_IntValues.Get()[0], c.expected);
        EXPECT_EQ(mask->m_IntValues.Get()[0], c.expected != -7);
    }
}
