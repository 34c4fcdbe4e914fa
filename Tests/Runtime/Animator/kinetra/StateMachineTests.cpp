/*
 * Builds small state machines from short descriptions, runs them frame by frame and checks the
 * records they leave behind. A Machine turns the descriptions into constants, memory, workspace
 * and output that share one allocator, and Step evaluates a single frame over them. Between steps
 * a test writes parameters, a go-to request or a state's previous time straight into those
 * records, then reads the result from memory and output. Progress carries over in memory, so the
 * order of writes and steps decides the outcome. Other tests replay reference lines, check the
 * constants directly, and refuse allocations one at a time.
 */
#include "Runtime/Animator/kinetra/StateMachine.h"

#include "Tests/Runtime/Animator/kinetra/ReferenceCases.h"
#include "Tests/Runtime/Animator/kinetra/TestAllocator.h"
#include "Tests/Runtime/Animator/kinetra/TransitionFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

using namespace kinetra::statemachine;
using namespace kinetra::animation;

namespace
{
// Separate ranges keep a state's path id, its name id and the parameter ids from colliding: state
// 1 has path 2001 and name 3001, while parameter 1 is 1001. FindStateIndex accepts a path or a
// name, so an overlap would make its answer ambiguous.
constexpr std::uint32_t kParameterBase = 1000, kPathBase = 2000, kNameBase = 3000;

using transition_fixture::ConditionDescription;
using transition_fixture::TransitionDescription;

// An aggregate, so tests can write {1, 1, transitions} for speed, clip length and transitions. An
// empty {} gives a one-second clip at speed 1 with no way out and one filled motion set.
struct StateDescription
{
    float speed = 1.0f, clipLength = 1.0f;
    std::vector<TransitionDescription> transitions;
    std::vector<bool> motionSets{true}; // which motion sets the state plays
};

// A state machine over the parameters p0 float, p1 int, p2 bool, p3 and p4 triggers, with its
// runtime records, stepped frame by frame.
struct Machine
{
    // The records below are raw pointers that Machine does not free itself; this allocator gives
    // their blocks back when it is destroyed.
    TestAllocator allocator;
    ValueArrayConstant* parameters;
    ValueArray* values;
    StateMachineConstant* constant = nullptr;
    StateMachineMemory* memory = nullptr;
    StateMachineWorkspace* workspace = nullptr;
    StateMachineOutput* output = nullptr;
    // The input keeps the addresses of this member and of the weights' storage, so both must stay
    // in place for as long as the machine is stepped.
    GotoStateInfo gotoInfo;
    std::vector<float> timingWeights;
    StateMachineInput input;

    TransitionConstant* Transition(const TransitionDescription& d)
    {
        return transition_fixture::BuildTransition(d, kParameterBase, allocator);
    }

    // Builds in dependency order: parameters, then each state with its transitions and trees, then
    // the machine constant, and last the memory, workspace and output that are sized from that
    // constant.
    Machine(const std::vector<StateDescription>& states, const std::vector<TransitionDescription>& anyState,
            std::uint32_t defaultState)
    {
        // The order fixes the parameter numbers. Values are stored by type, so p2, p3 and p4 share
        // the bool array at slots 0, 1 and 2, while p0 and p1 each take slot 0 of their own array.
        const std::uint32_t types[] = {kFloatType, kIntType, kBoolType, kTriggerType, kTriggerType};
        parameters = CreateValueArrayConstant(types, 5, allocator);
        for (std::uint32_t i = 0; i < 5; ++i)
            parameters->m_ValueArray[i].m_ID = kParameterBase + i;
        values = CreateValueArray(*parameters, allocator);
        // The first state decides the number of motion sets for the whole machine. Every other
        // state must list as many, because its tree array is handed over with this count.
        const std::uint32_t sets = std::uint32_t(states.empty() ? 1 : states[0].motionSets.size());
        std::vector<StateConstant*> stateConstants;
        for (std::uint32_t s = 0; s < states.size(); ++s)
        {
            std::vector<TransitionConstant*> transitions;
            for (const TransitionDescription& t : states[s].transitions)
                transitions.push_back(Transition(t));
            std::vector<BlendTreeConstant*> trees;
            // A set the state does not play is passed as a null tree, which keeps the later sets
            // at their own positions. The clip id is s + 1, so state 0 plays clip 1.
            for (bool plays : states[s].motionSets)
                trees.push_back(plays ? CreateSingleClipBlendTree(s + 1, allocator) : nullptr);
            stateConstants.push_back(CreateStateConstant(transitions.data(), std::uint32_t(transitions.size()),
                                                         trees.data(), sets, kNameBase + s, kPathBase + s, 0,
                                                         states[s].speed, 0.0f, true, false, false, allocator));
        }
        std::vector<TransitionConstant*> any;
        for (const TransitionDescription& t : anyState)
            any.push_back(Transition(t));
        constant = CreateStateMachineConstant(stateConstants.data(), std::uint32_t(stateConstants.size()), defaultState,
                                              any.data(), std::uint32_t(any.size()), sets, allocator);
        memory = CreateStateMachineMemory(*constant, allocator);
        // Clip lengths are held in the blend tree memory, not in the constants, so they can be set
        // only once the memory exists. Each tree has a single clip, hence node 0. Sets for which
        // no tree memory is returned are skipped.
        for (std::uint32_t s = 0; s < states.size(); ++s)
            for (std::uint32_t set = 0; set < sets; ++set)
                if (BlendTreeMemory* tree = GetBlendTreeMemory(*stateConstants[s], *memory->m_StateMemoryArray[s].Get(), set))
                    tree->m_NodeDurationArray[0] = states[s].clipLength;
        workspace = CreateStateMachineWorkspace(*constant, 1, allocator);
        // Creating the workspace does not take the parameter constant, so it is attached here,
        // before the first evaluation.
        workspace->m_ValuesConstant = parameters;
        output = CreateStateMachineOutput(*constant, 1, allocator);
        timingWeights.assign(sets, 1.0f);
        input.m_Values = values;
        // Taken after the assign above, which may move the vector's storage. Resizing the weights
        // later would leave this pointer dangling.
        input.m_MotionSetTimingWeightArray = timingWeights.data();
        input.m_GotoStateInfo = &gotoInfo;
    }

    // Everything set since the last call, whether parameters, a go-to or a previous time, takes
    // part in this frame.
    void Step(float dt)
    {
        input.m_DeltaTime = dt;
        EvaluateStateMachine(*constant, input, *output, *memory, *workspace);
    }
    // Only records the request; the next Step acts on it. Because the input points at gotoInfo,
    // overwriting the struct is enough, and a second call before that Step replaces the first.
    void Goto(std::uint32_t id, float normalizedTime, float duration, float time)
    {
        gotoInfo = GotoStateInfo{id, normalizedTime, duration, time, 0.0f};
        memory->m_ActiveGotoState = true;
    }
    // Gives a reference, so the same call sets a value before a step and reads it afterwards. The
    // slot is the parameter number minus 2: Bool(1) is trigger p3.
    bool& Bool(std::uint32_t slot) { return values->m_BoolValues.Get()[slot]; }
};

// Makes a transition whose single condition is the exit time; the condition's parameter and
// threshold are left at 0. Exit times count in normalised time, so 0.9 is nine tenths through the
// clip and 2.5 is halfway through its third loop.
TransitionDescription ExitTransition(std::uint32_t to, float exitTime, float duration, bool atomic = false)
{
    return {to, duration, 0.0f, atomic, {{kConditionExitTime, 0, 0.0f, exitTime}}};
}

// Makes a non-atomic transition with a single parameter condition. The default half second
// outlasts several 0.05 s steps, so a test can still act while the transition runs.
TransitionDescription ParameterTransition(std::uint32_t to, std::uint32_t parameter, std::uint32_t mode, float threshold,
                                          float duration = 0.5f)
{
    return {to, duration, 0.0f, false, {{mode, parameter, threshold, 0.0f}}};
}
} // namespace

TEST(StateMachineTest, ConstantsRecordTheirTreesLeavesAndTransitions)
{
    TestAllocator allocator;
    BlendTreeConstant* a = CreateSingleClipBlendTree(5, allocator);
    BlendTreeConstant* b = CreateSingleClipBlendTree(6, allocator);
    BlendTreeConstant* trees[] = {a, nullptr, b};
    StateConstant* state = CreateStateConstant(nullptr, 0, trees, 3, 1, 2, 3, 1.0f, 0.0f, true, false, false, allocator);
    ASSERT_NE(state, nullptr);
    // Trees are packed without gaps and each motion set stores an index into the packed array, or
    // -1 if it is empty. The input {a, null, b} therefore keeps two trees, with indices 0, -1 and
    // 1.
    EXPECT_EQ(state->m_BlendTreeConstantIndexArray[0], 0);
    EXPECT_EQ(state->m_BlendTreeConstantIndexArray[1], -1);
    EXPECT_EQ(state->m_BlendTreeConstantIndexArray[2], 1);
    EXPECT_EQ(state->m_BlendTreeConstantArray.size(), 2u);
    EXPECT_EQ(state->m_LeafInfoArray[1].m_IDArray.size(), 0u);
    EXPECT_EQ(state->m_LeafInfoArray[2].m_IDArray[0], 6u);

    // Leaf offsets over the states of one motion set: 2, 0 and 3 leaves give 0, 2 and 2.
    std::vector<StateConstant*> states;
    for (std::uint32_t leaves : {2u, 0u, 3u})
    {
        StateConstant* s = CreateStateConstant(nullptr, 0, trees, 1, 0, 0, 0, 1.0f, 0.0f, true, false, false, allocator);
        // Only the count is changed, the array still holds one id. That is enough here because the
        // offsets are running sums of the counts: 0, then 0 + 2, then 2 + 0. The true count is put
        // back afterwards.
        s->m_LeafInfoArray[0].m_IDArray.m_Size = leaves;
        states.push_back(s);
    }
    StateMachineConstant* machine = CreateStateMachineConstant(states.data(), 3, 0, nullptr, 0, 1, allocator);
    EXPECT_EQ(states[0]->m_LeafInfoArray[0].m_IndexOffset, 0u);
    EXPECT_EQ(states[1]->m_LeafInfoArray[0].m_IndexOffset, 2u);
    EXPECT_EQ(states[2]->m_LeafInfoArray[0].m_IndexOffset, 2u);
    for (StateConstant* s : states)
        s->m_LeafInfoArray[0].m_IDArray.m_Size = 1;

    Machine m({{1, 1, {ExitTransition(1, 0.5f, 0.1f), ExitTransition(0, 0.5f, 0.1f)}}, {}},
              {ExitTransition(0, 0.9f, 0.1f), ExitTransition(1, 0.9f, 0.1f)}, 1);
    const StateConstant& first = *m.constant->m_StateConstantArray[0].Get();
    // A transition id tells its list: a state's own transitions use their index, and any-state
    // ones use 20000 plus their index. So 20001 is the second any-state transition and 1 the
    // state's second own one.
    EXPECT_EQ(GetTransitionConstant(*m.constant, first, 20001), m.constant->m_AnyStateTransitionConstantArray[1].Get());
    EXPECT_EQ(GetTransitionConstant(*m.constant, first, 1), first.m_TransitionConstantArray[1].Get());
    EXPECT_EQ(GetTransitionConstant(*m.constant, first, 30000), nullptr);
    EXPECT_EQ(FindStateIndex(*m.constant, kPathBase + 1), 1);
    EXPECT_EQ(FindStateIndex(*m.constant, kNameBase + 0), 0);
    EXPECT_EQ(FindStateIndex(*m.constant, 77), -1);
    // Fresh memory starts in the default state, which is 1 here, with no transition running and no
    // go-to waiting.
    EXPECT_EQ(m.memory->m_CurrentStateIndex, 1u);
    EXPECT_FALSE(m.memory->m_InTransition || m.memory->m_ActiveGotoState);

    std::string error;
    EXPECT_TRUE(ValidateStateMachineConstant(*m.constant, error)) << error;
    // Each broken value below is put right before the next is written, so every refusal comes from
    // the one value under test. Here destination 7 is out of range, as the machine has states 0
    // and 1.
    first.m_TransitionConstantArray[0].Get()->m_DestinationState = 7;
    EXPECT_FALSE(ValidateStateMachineConstant(*m.constant, error));
    EXPECT_NE(error.find("state 7 of 2"), std::string::npos) << error;
    first.m_TransitionConstantArray[0].Get()->m_DestinationState = 1;
    m.constant->m_DefaultState = 2;
    EXPECT_FALSE(ValidateStateMachineConstant(*m.constant, error));
    m.constant->m_DefaultState = 0;
    // The state holds one tree, so 0 is the only index that points at a tree.
    m.constant->m_StateConstantArray[1].Get()->m_BlendTreeConstantIndexArray[0] = 3;
    EXPECT_FALSE(ValidateStateMachineConstant(*m.constant, error));
    EXPECT_NE(error.find("blend tree 3"), std::string::npos) << error;
}

TEST(StateMachineTest, ExitTimesFireAcrossWrapsWithTheirOvershoot)
{
    // A clip of 1 s at speed 1: normalised time advances by the frame's seconds.
    Machine m({{1.0f, 1.0f, {ExitTransition(1, 0.9f, 0.3f)}}, {}}, {}, 0);
    // Setting the previous time places the state just short of its exit time without stepping
    // there. The next Step then moves on from 0.85.
    m.memory->m_StateMemoryArray[0].Get()->m_PreviousTime = 0.85f;
    m.Step(0.2f); // 0.85 to 1.05: fractions 0.85 and 0.05, wrapped past 0.9
    EXPECT_TRUE(m.memory->m_InTransition);
    // The transition starts where the exit time was crossed, not at the frame's end. The frame
    // overshoots by 1.05 - 0.9 = 0.15 s, which is half of the 0.3 s duration.
    EXPECT_NEAR(m.memory->m_TransitionTime, 0.15f / 0.3f, 1e-5f);
    EXPECT_NEAR(m.output->m_BlendFactor, 0.5f, 1e-5f);

    // An exit time above 1 is compared with the raw time, so it waits for its own loop. The second
    // attempt goes from 2.45 to 2.55 and does pass 2.5.
    Machine high({{1.0f, 1.0f, {ExitTransition(1, 2.5f, 0.3f)}}, {}}, {}, 0);
    high.memory->m_StateMemoryArray[0].Get()->m_PreviousTime = 1.45f;
    high.Step(0.1f); // 1.55: the fraction passes 0.5 but the raw time does not pass 2.5
    EXPECT_FALSE(high.memory->m_InTransition);
    high.memory->m_StateMemoryArray[0].Get()->m_PreviousTime = 2.45f;
    high.Step(0.1f);
    EXPECT_TRUE(high.memory->m_InTransition);

    // Zero duration: an exit time completes in its frame, a parameter condition on the next.
    Machine zero({{1.0f, 1.0f, {ExitTransition(1, 0.5f, 0.0f)}}, {}}, {}, 0);
    zero.memory->m_StateMemoryArray[0].Get()->m_PreviousTime = 0.45f;
    zero.Step(0.1f);
    EXPECT_EQ(zero.memory->m_CurrentStateIndex, 1u);
    EXPECT_FALSE(zero.memory->m_InTransition);
    Machine onParameter({{1.0f, 1.0f, {ParameterTransition(1, 2, kConditionIf, 0.0f, 0.0f)}}, {}}, {}, 0);
    onParameter.Bool(0) = true;
    onParameter.Step(0.1f);
    EXPECT_TRUE(onParameter.memory->m_InTransition);
    // A parameter condition has no crossing point inside the frame, so there is no overshoot and
    // progress starts at 0 even with a zero duration.
    EXPECT_EQ(onParameter.memory->m_TransitionTime, 0.0f);
    onParameter.Step(0.1f);
    EXPECT_EQ(onParameter.memory->m_CurrentStateIndex, 1u);

    // A transition without conditions never fires.
    Machine none({{1.0f, 1.0f, {TransitionDescription{1, 0.1f, 0.0f, false, {}}}}, {}}, {}, 0);
    // Thirty steps of 0.1 s play the clip about three times over, so several wraps also fail to
    // start it.
    for (int i = 0; i < 30; ++i)
        none.Step(0.1f);
    EXPECT_FALSE(none.memory->m_InTransition);
}

// The cases show the priority order: any-state transitions come before the state's own, and within
// a list the lower index comes first. A running transition gives way only to one that ranks above
// it.
TEST(StateMachineTest, OnlyHigherPriorityTransitionsInterrupt)
{
    // State 0's transitions 0 and 1 and the any-state ones test the int p1 > k, its transition 2 the
    // bool p2 and its transition 3 the trigger p3.
    struct Case
    {
        const char* what;
        std::uint32_t startId; // the transition started first
        bool atomic;
        std::int32_t p1;       // written once it runs
        bool p3;
        std::uint32_t expectedId;
    };
    // The thresholds decide which conditions hold: own 0 needs p1 > 10, own 1 > 1, any 0 > 9 and
    // any 1 > 5. So 2 satisfies own 1 alone, 6 satisfies own 1 and any 1, and 10 satisfies those
    // two and any 0, but not own 0.
    const Case cases[] = {
        {"own 1 interrupts own 2", 2, false, 2, false, 1},
        {"any-state interrupts own 2", 2, false, 6, false, 20001},
        {"own 3 does not interrupt own 2", 2, false, 0, true, 2},
        {"atomic is never interrupted", 2, true, 6, false, 2},
        {"any 0 interrupts any 1", 20001, false, 10, false, 20000},
        {"own 1 does not interrupt any 1", 20001, false, 2, false, 20001},
    };
    for (const Case& row : cases)
    {
        std::vector<TransitionDescription> own = {ParameterTransition(1, 1, kConditionGreater, 10.0f),
                                                  ParameterTransition(1, 1, kConditionGreater, 1.0f),
                                                  ParameterTransition(2, 2, kConditionIf, 0.0f),
                                                  ParameterTransition(1, 3, kConditionIf, 0.0f)};
        std::vector<TransitionDescription> any = {ParameterTransition(1, 1, kConditionGreater, 9.0f),
                                                  ParameterTransition(2, 1, kConditionGreater, 5.0f)};
        // Both transitions that a case may start with get the flag, so the row need not say which
        // list its starting transition is in.
        own[2].atomic = row.atomic;
        any[1].atomic = row.atomic;
        Machine m({{1, 1, own}, {}, {}}, any, 0);
        // Own 2 is started through p2. Any 1 is started with p1 = 6, which also satisfies own 1,
        // so the any-state transition has to win already on this first step.
        if (row.startId == 2)
            m.Bool(0) = true;
        else
            m.values->m_IntValues.Get()[0] = 6;
        m.Step(0.05f);
        ASSERT_EQ(m.memory->m_TransitionId, row.startId) << row.what;
        // The starting condition is withdrawn before the row's values are written, so a transition
        // that keeps running does so by itself and not because its condition still holds.
        m.Bool(0) = false;
        m.values->m_IntValues.Get()[0] = row.p1;
        m.Bool(1) = row.p3;
        m.Step(0.05f);
        EXPECT_EQ(m.memory->m_TransitionId, row.expectedId) << row.what;
        // The flag must be set exactly when another transition has taken over, so rows that expect
        // no interruption check that it stays clear.
        EXPECT_EQ(m.memory->m_InInterruptedTransition, row.expectedId != row.startId) << row.what;
    }

    // A go-to is never interrupted, and an unknown go-to stays pending.
    Machine m({{1, 1, {ParameterTransition(1, 2, kConditionIf, 0.0f)}}, {}, {}}, {}, 0);
    m.Goto(kPathBase + 2, 0.25f, 0.5f, 0.0f);
    m.Step(0.05f);
    EXPECT_EQ(m.memory->m_TransitionId, kGotoTransitionId);
    EXPECT_EQ(m.memory->m_NextStateIndex, 2u);
    // Satisfies the state's own transition while the go-to is still running, 0.05 s into its 0.5
    // s.
    m.Bool(0) = true;
    m.Step(0.05f);
    EXPECT_EQ(m.memory->m_TransitionId, kGotoTransitionId);
    Machine pending({{}, {}}, {}, 0);
    // No state has id 999, so the request cannot be carried out. The flag stays set and no
    // transition starts.
    pending.Goto(999, 0.0f, 0.1f, 0.0f);
    pending.Step(0.05f);
    EXPECT_TRUE(pending.memory->m_ActiveGotoState);
    EXPECT_FALSE(pending.memory->m_InTransition);
}

TEST(StateMachineTest, TriggersResetWhenTheirTransitionCompletesAndMotionSetsFollowTheBlend)
{
    Machine m({{1, 1, {ParameterTransition(1, 3, kConditionIf, 0.0f, 0.5f)}}, {}}, {}, 0);
    m.Bool(1) = true;
    m.Step(0.1f);
    EXPECT_TRUE(m.Bool(1)) << "not before the transition completes";
    // The bound ends the loop even if the transition never completes; the state check below then
    // fails instead of the test hanging. At 0.1 s a step, 0.5 s fits well within ten steps.
    for (int i = 0; i < 10 && m.memory->m_InTransition; ++i)
        m.Step(0.1f);
    EXPECT_EQ(m.memory->m_CurrentStateIndex, 1u);
    EXPECT_FALSE(m.Bool(1));

    // Motion set 1 empty in the source and filled in the destination follows the blend factor.
    StateDescription source{1, 1, {ParameterTransition(1, 2, kConditionIf, 0.0f, 0.5f)}, {true, false}};
    StateDescription destination{1, 1, {}, {true, true}};
    Machine sets({source, destination}, {}, 0);
    // One step without a transition gives the starting point: the source leaves set 1 empty, so
    // its weight is 0.
    sets.Step(0.1f);
    EXPECT_EQ(sets.memory->m_MotionSetAutoWeightArray[1], 0.0f);
    sets.Bool(0) = true;
    // Two steps are needed, because a transition started by a parameter has progress 0 in its
    // first frame and blends only from the second.
    sets.Step(0.1f);
    sets.Step(0.1f);
    EXPECT_GT(sets.output->m_BlendFactor, 0.0f);
    EXPECT_EQ(sets.memory->m_MotionSetAutoWeightArray[1], sets.output->m_BlendFactor);
    // Set 0 is filled in both states, so its weight stays at 1 throughout the blend.
    EXPECT_EQ(sets.memory->m_MotionSetAutoWeightArray[0], 1.0f);
}

TEST(StateMachineTest, SeededScriptsMatchTheReferenceFrameByFrame)
{
    const std::vector<std::string> lines = animator_reference::ReadLines("state_machine_model");
    // Four machines of 600 frames take 2400 lines. Each also has a heading line and an any-state
    // line, 8 in all, which leaves 12 lines for states.
    ASSERT_EQ(lines.size(), 2420u) << "the reference cases were not written";
    std::size_t at = 0;
    int machines = 0, failures = 0;
    // Reads one transition from the words starting at i and moves i past it. The order is
    // destination, duration, offset, atomic flag and condition count, then four words for each
    // condition. Each read advances i, so the statements must keep this order.
    auto readTransition = [](const std::vector<std::string>& w, std::size_t& i) {
        TransitionDescription t;
        t.destination = std::uint32_t(std::stoul(w[i++]));
        t.duration = animator_reference::HexFloat(w[i++]);
        t.offset = animator_reference::HexFloat(w[i++]);
        t.atomic = w[i++] == "1";
        const int conditions = std::stoi(w[i++]);
        for (int c = 0; c < conditions; ++c)
        {
            ConditionDescription d;
            d.mode = std::uint32_t(std::stoul(w[i++]));
            d.parameter = std::uint32_t(std::stoul(w[i++]));
            d.threshold = animator_reference::HexFloat(w[i++]);
            d.exitTime = animator_reference::HexFloat(w[i++]);
            t.conditions.push_back(d);
        }
        return t;
    };
    while (at < lines.size())
    {
        std::istringstream head(lines[at++]);
        std::string word;
        std::uint32_t count = 0, defaultState = 0;
        head >> word >> count >> defaultState;
        std::vector<StateDescription> states;
        for (std::uint32_t s = 0; s < count; ++s)
        {
            // The first group holds the state's speed and clip length after a leading word; each
            // further group is one transition.
            const auto groups = animator_reference::Groups(lines[at++]);
            StateDescription state;
            state.speed = animator_reference::HexFloat(groups[0][1]);
            state.clipLength = animator_reference::HexFloat(groups[0][2]);
            for (std::size_t g = 1; g < groups.size(); ++g)
            {
                std::size_t i = 0;
                state.transitions.push_back(readTransition(groups[g], i));
            }
            states.push_back(state);
        }
        std::vector<TransitionDescription> any;
        const auto anyGroups = animator_reference::Groups(lines[at++]);
        for (std::size_t g = 1; g < anyGroups.size(); ++g)
            if (!anyGroups[g].empty())
            {
                std::size_t i = 0;
                any.push_back(readTransition(anyGroups[g], i));
            }
        Machine m(states, any, defaultState);
        ++machines;
        for (int frame = 0; frame < 600; ++frame)
        {
            const std::string& line = lines[at++];
            // A frame line has four groups: the time step, the parameter writes, a go-to request
            // and the expected results. A lone "-" means no writes or no go-to.
            const auto groups = animator_reference::Groups(line);
            const float dt = animator_reference::HexFloat(groups[0][1]);
            // Writes come as pairs of parameter number and value. All values are read as floats,
            // then converted for the int, or compared with 0 for the bool and the triggers, so "3
            // 1" sets trigger p3.
            for (std::size_t i = 0; groups[1][0] != "-" && i + 1 < groups[1].size(); i += 2)
            {
                const std::uint32_t p = std::uint32_t(std::stoul(groups[1][i]));
                const float v = animator_reference::HexFloat(groups[1][i + 1]);
                if (p == 0)
                    m.values->m_FloatValues.Get()[0] = v;
                else if (p == 1)
                    m.values->m_IntValues.Get()[0] = std::int32_t(v);
                else
                    m.Bool(p - 2) = v != 0.0f;
            }
            if (groups[2][0] != "-")
                m.Goto(std::uint32_t(std::stoul(groups[2][0])), animator_reference::HexFloat(groups[2][1]),
                       animator_reference::HexFloat(groups[2][2]), animator_reference::HexFloat(groups[2][3]));
            // The writes and the go-to must be in place before this call, since the expected
            // values describe the frame that uses them.
            m.Step(dt);
            const std::vector<std::string>& e = groups[3];
            // Indices and flags must match exactly, floats within 1e-4. Normalised time grows with
            // every loop, so its tolerance grows with it: at 50 a difference of 0.005 is allowed.
            const bool same = m.memory->m_CurrentStateIndex == std::stoul(e[0]) &&
                              m.memory->m_TransitionId == std::stoul(e[1]) &&
                              m.memory->m_InTransition == (e[2] == "1") &&
                              std::fabs(m.memory->m_TransitionTime - animator_reference::HexFloat(e[3])) <= 1e-4f &&
                              std::fabs(m.output->m_Left.m_StateNormalizedTime - animator_reference::HexFloat(e[4])) <=
                                  1e-4f * std::max(1.0f, std::fabs(animator_reference::HexFloat(e[4]))) &&
                              std::fabs(m.output->m_BlendFactor - animator_reference::HexFloat(e[5])) <= 1e-4f &&
                              m.Bool(1) == (e[6] == "1") && m.Bool(2) == (e[7] == "1");
            if (!same)
            {
                ADD_FAILURE() << "machine " << machines << " frame " << frame << ": " << line << "\ngot state "
                              << m.memory->m_CurrentStateIndex << " transition " << m.memory->m_TransitionId << " in "
                              << m.memory->m_InTransition << " progress " << m.memory->m_TransitionTime << " time "
                              << m.output->m_Left.m_StateNormalizedTime << " blend " << m.output->m_BlendFactor
                              << " triggers " << m.Bool(1) << m.Bool(2);
                ++failures;
                break; // the rest of this script follows from the first difference
            }
        }
        // After a mismatch the cursor is still inside this machine's frames, so the remaining
        // lines starting with 'F' are passed over to reach the next heading. A failure at frame 10
        // leaves 589 of them. Without this, frames would be parsed as a machine.
        while (at < lines.size() && lines[at][0] == 'F')
            ++at;
    }
    EXPECT_EQ(machines, 4);
    EXPECT_EQ(failures, 0);
}

// The helper returns how many requests a complete creation made, or a negative number if a refused
// run gave a record or kept blocks. A single EXPECT_GT thus checks both the clean-up and that
// there were several steps to refuse.
TEST(StateMachineTest, CreateFunctionsRefusedAtAnyStepReturnNullAndLeakNothing)
{
    Machine m({{1, 1, {ExitTransition(1, 0.5f, 0.1f)}}, {1, 1, {ExitTransition(0, 0.5f, 0.1f)}}},
              {ExitTransition(0, 0.9f, 0.1f)}, 0);
    const StateConstant& state = *m.constant->m_StateConstantArray[0].Get();
    // The transitions, trees and states passed in belong to m's allocator, while each check
    // creates from its own. Destroying a checked record must therefore free that record's blocks
    // and leave these inputs alone, as the later checks use them again.
    TransitionConstant* transitions[] = {state.m_TransitionConstantArray[0].Get()};
    // The null entry takes creation through an empty motion set as well as a filled one.
    BlendTreeConstant* trees[] = {state.m_BlendTreeConstantArray[0].Get(), nullptr};
    EXPECT_GT(CheckCreateFailsCleanly(
                  [&](TestAllocator& a) {
                      return CreateStateConstant(transitions, 1, trees, 2, 1, 2, 3, 1.0f, 0.0f, true, false, false, a);
                  },
                  [](StateConstant* s, TestAllocator& a) { DestroyStateConstant(s, a); }),
              3);
    StateConstant* states[] = {m.constant->m_StateConstantArray[0].Get(), m.constant->m_StateConstantArray[1].Get()};
    EXPECT_GT(CheckCreateFailsCleanly([&](TestAllocator& a) { return CreateStateMachineConstant(states, 2, 0, transitions, 1, 1, a); },
                                      [](StateMachineConstant* c, TestAllocator& a) { DestroyStateMachineConstant(c, a); }),
              2);
    EXPECT_GT(CheckCreateFailsCleanly([&](TestAllocator& a) { return CreateStateMachineMemory(*m.constant, a); },
                                      [](StateMachineMemory* x, TestAllocator& a) { DestroyStateMachineMemory(x, a); }),
              4);
    EXPECT_GT(CheckCreateFailsCleanly([&](TestAllocator& a) { return CreateStateMachineWorkspace(*m.constant, 2, a); },
                                      [](StateMachineWorkspace* x, TestAllocator& a) { DestroyStateMachineWorkspace(x, a); }),
              8);
    EXPECT_GT(CheckCreateFailsCleanly([&](TestAllocator& a) { return CreateStateMachineOutput(*m.constant, 3, a); },
                                      [](StateMachineOutput* x, TestAllocator& a) { DestroyStateMachineOutput(x, a); }),
              6);
}
