// The scene's "animatorControllers", turned from their compact form into controller constants with
// the runtime's create functions, and its "overrideControllers" on them.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/AnimatorOverrideController.h"
#include "Runtime/Animator/NameTable.h"
#include "Runtime/Animator/kinetra/BlendTree.h"
#include "Runtime/Animator/kinetra/ChainedAllocator.h"
#include "Runtime/Animator/kinetra/ControllerConstant.h"
#include "Runtime/Animator/kinetra/StateMachine.h"
#include "Runtime/Animator/kinetra/ValueArray.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/LogAssert.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/LevelAssets.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace animation = kinetra::animation;
namespace controller = kinetra::controller;
namespace statemachine = kinetra::statemachine;
namespace memory = kinetra::memory;

// Builds one controller's records in a scratch allocator (the asset copies them into its own
// block) and collects the names and the clip list; the first problem stops it.
class ControllerBuild
{
public:
    // The description is kept by reference and must outlive this object; `where` is copied and
    // starts every error message.
    ControllerBuild(const AnimatorControllerDescription& description, const std::string& where)
        : m_Description(description), m_Where(where)
    {
    }

    // `clipOf` finds a clip of the scene by name, null when there is none.
    template <class ClipOf>
    controller::ControllerConstant* Build(ClipOf clipOf)
    {
        // Goes first because blend trees and conditions look their parameters up in
        // m_ParameterTypes, which this call fills.
        if (!Parameters())
            return nullptr;
        // Every layer that owns a machine, then the synced layers on it: motion set 0 is the
        // owner's, each synced layer adds one.
        std::vector<std::uint32_t> machineOf(m_Description.layers.size());
        std::vector<std::uint32_t> motionSetOf(m_Description.layers.size(), 0);
        std::vector<std::vector<std::size_t>> layersOfMachine;
        // First pass: each layer without syncedWith gets the next machine number and becomes the
        // first entry of that machine's layer list. Machine and Build both rely on entry 0 being
        // the owner.
        for (std::size_t l = 0; l < m_Description.layers.size(); ++l)
        {
            const ControllerLayerDescription& layer = m_Description.layers[l];
            if (!layer.syncedWith.empty())
                continue;
            machineOf[l] = static_cast<std::uint32_t>(layersOfMachine.size());
            layersOfMachine.push_back({l});
        }
        // Second pass, so a synced layer may stand before its owner in the description. With
        // layers A, B synced with A, C, and D synced with A, the result is machineOf 0, 0, 1, 0
        // and motionSetOf 0, 1, 0, 2, with layer lists {0, 1, 3} and {2}.
        for (std::size_t l = 0; l < m_Description.layers.size(); ++l)
        {
            const ControllerLayerDescription& layer = m_Description.layers[l];
            if (layer.syncedWith.empty())
                continue;
            // The layer count stands for "none found". A synced layer cannot itself be an owner,
            // so syncing with one is refused just like an unknown name.
            std::size_t owner = m_Description.layers.size();
            for (std::size_t o = 0; o < m_Description.layers.size(); ++o)
                if (m_Description.layers[o].name == layer.syncedWith && m_Description.layers[o].syncedWith.empty())
                    owner = o;
            if (owner == m_Description.layers.size())
                return Fail(Layer(l) + ".syncedWith", "no layer with a state machine is named \"" + layer.syncedWith + "\"");
            machineOf[l] = machineOf[owner];
            // The size is read before the layer is appended: with the owner alone in the list the
            // first synced layer gets motion set 1, the next one 2.
            motionSetOf[l] = static_cast<std::uint32_t>(layersOfMachine[machineOf[owner]].size());
            layersOfMachine[machineOf[owner]].push_back(l);
        }

        // Per machine, state and motion set, the leaf clips in leaf order.
        std::vector<statemachine::StateMachineConstant*> machines;
        // Indexed by machine, state, motion set and leaf. Machine sizes and fills the inner
        // levels; the clip list below is read from them.
        std::vector<std::vector<std::vector<std::vector<std::string>>>> leafClips(layersOfMachine.size());
        for (std::size_t m = 0; m < layersOfMachine.size(); ++m)
        {
            statemachine::StateMachineConstant* machine = Machine(layersOfMachine[m], leafClips[m]);
            if (machine == nullptr)
                return nullptr;
            machines.push_back(machine);
        }
        // Needs the finished machines, since the clip names come out of leafClips. The list runs
        // by layer, then state, then leaf, and repeats a clip used twice: states with leaves
        // {walk, run} and {idle}, and a synced layer with {limp} for the first state, give walk,
        // run, idle, limp.
        std::vector<controller::LayerConstant*> layers;
        for (std::size_t l = 0; l < m_Description.layers.size(); ++l)
        {
            controller::LayerConstant* layer = LayerConstant(l, machineOf[l], motionSetOf[l]);
            if (layer == nullptr)
                return nullptr;
            layers.push_back(layer);
            // A synced layer has its states in its owner's description, so the states are counted
            // there while the motion set picks this layer's own clips.
            const ControllerLayerDescription& source =
                m_Description.layers[layersOfMachine[machineOf[l]][0]];
            for (std::size_t s = 0; s < source.states.size(); ++s)
                for (const std::string& clip : leafClips[machineOf[l]][s][motionSetOf[l]])
                {
                    AnimationClip* found = clipOf(clip);
                    if (found == nullptr)
                        return Fail(Layer(l), "the scene has no animation clip \"" + clip + "\"");
                    m_Clips.emplace_back(found);
                }
        }
        // The result and everything it points to lie in m_Allocator, so they are valid no longer
        // than this ControllerBuild. The caller has to hand the constant to the asset before that.
        controller::ControllerConstant* constant = controller::CreateControllerConstant(
            static_cast<std::uint32_t>(layers.size()), layers.data(), static_cast<std::uint32_t>(machines.size()),
            machines.data(), m_Parameters, m_Defaults, m_Allocator);
        if (constant == nullptr)
            return Fail(m_Where, "the constant cannot be allocated");
        return constant;
    }

    const NameTable& Names() const { return m_Names; }
    const std::vector<PPtr<AnimationClip>>& Clips() const { return m_Clips; }
    // Filled whenever Build has returned null, as each failing path goes through Fail first.
    const std::string& Error() const { return m_Error; }

private:
    // Records the message and returns a null pointer of the type the caller needs, so a failure is
    // a single return statement. A message already recorded is kept, so the one reported is the
    // one closest to the cause.
    template <typename T = controller::ControllerConstant>
    T* Fail(const std::string& where, const std::string& what)
    {
        if (m_Error.empty())
            m_Error = where + ": " + what;
        return nullptr;
    }
    // The same for the methods that answer with a bool.
    bool Refuse(const std::string& where, const std::string& what)
    {
        Fail(where, what);
        return false;
    }
    std::string Layer(std::size_t l) const { return m_Where + ".layers[" + std::to_string(l) + "]"; }

    // Lays out the parameters, names them and sets their defaults. An empty parameter list passes
    // as long as both allocations succeed.
    bool Parameters()
    {
        std::vector<std::uint32_t> types;
        for (const ControllerParameterDescription& p : m_Description.parameters)
        {
            // A type that is none of the three named here is taken as a trigger.
            types.push_back(p.type == "float" ? animation::kFloatType
                            : p.type == "int" ? animation::kIntType
                            : p.type == "bool" ? animation::kBoolType
                                               : animation::kTriggerType);
            // Conditions and blend axes refer to parameters by name alone, so a second one of the
            // same name would be ambiguous.
            if (m_ParameterTypes.count(p.name) != 0)
                return Refuse(m_Where, "two parameters are named \"" + p.name + "\"");
            m_ParameterTypes[p.name] = types.back();
        }
        m_Parameters = animation::CreateValueArrayConstant(types.data(), static_cast<std::uint32_t>(types.size()),
                                                           m_Allocator);
        // The default values are shaped by the constant, so it must exist first; the null test
        // below covers a failure of either allocation.
        m_Defaults = m_Parameters != nullptr ? animation::CreateValueArray(*m_Parameters, m_Allocator) : nullptr;
        if (m_Defaults == nullptr)
            return Refuse(m_Where, "the parameters cannot be allocated");
        for (std::size_t i = 0; i < types.size(); ++i)
        {
            // m_Index is the position within the array of the value's own type, not within the
            // parameter list, so each case below writes to a different array with it.
            animation::ValueConstant& value = m_Parameters->m_ValueArray[static_cast<std::uint32_t>(i)];
            value.m_ID = AddToTOS(m_Names, m_Description.parameters[i].name);
            const float given = m_Description.parameters[i].defaultValue;
            // The description holds every default as a float. An int drops the fraction, so 2.7
            // becomes 2; for bools and triggers any value other than 0 is true.
            switch (value.m_Type)
            {
            case animation::kFloatType: m_Defaults->m_FloatValues.Get()[value.m_Index] = given; break;
            case animation::kIntType: m_Defaults->m_IntValues.Get()[value.m_Index] = static_cast<std::int32_t>(given); break;
            default: m_Defaults->m_BoolValues.Get()[value.m_Index] = given != 0.0F; break;
            }
        }
        return true;
    }

    // Nodes in pre-order (parents first); each leaf takes the next clip entry number as its id.
    bool MotionNodes(const ControllerMotionDescription& motion, const std::string& where,
                     std::vector<animation::BlendTreeNodeConstant*>& nodes, std::vector<std::string>& clips,
                     std::vector<std::uint32_t>& events)
    {
        // Appends this node and then its children to `nodes`, depth first. `nodes`, `clips` and
        // `events` are shared by the whole recursion, so their sizes serve as the running numbers
        // for the tree.
        auto* node = memory::Construct<animation::BlendTreeNodeConstant>(m_Allocator, memory::kDefaultAlignment);
        if (node == nullptr)
            return Refuse(where, "the blend tree cannot be allocated");
        nodes.push_back(node);
        if (!motion.clip.empty())
        {
            // The number is taken before the clip is appended, so it counts from 0 within this
            // tree. It matches the place of the clip's name in `clips`, which later becomes the
            // order of the controller's clip list.
            node->m_ClipID = static_cast<std::uint32_t>(clips.size());
            node->m_Duration = 1.0F;
            clips.push_back(motion.clip);
            return true;
        }
        const bool twoD = motion.blendType != animation::kBlend1d;
        const std::string axisKey = where + (twoD ? ".blend2d" : ".blend1d");
        // An axis without a name is passed over, as with the second one of a 1D blend that gives
        // none. A named axis has to be a float parameter, because Tree declares all blend events
        // as floats.
        for (const std::string* axis : {&motion.blendParameter, &motion.blendParameterY})
        {
            if (axis->empty())
                continue;
            const auto type = m_ParameterTypes.find(*axis);
            if (type == m_ParameterTypes.end() || type->second != animation::kFloatType)
                return Refuse(axisKey, "\"" + *axis + "\" is not a float parameter");
            const std::uint32_t id = AddToTOS(m_Names, *axis);
            // Each parameter is listed once for the tree, however many nodes blend on it.
            if (std::find(events.begin(), events.end(), id) == events.end())
                events.push_back(id);
        }
        node->m_BlendType = motion.blendType;
        node->m_BlendEventID = AddToTOS(m_Names, motion.blendParameter);
        if (twoD)
            node->m_BlendEventYID = AddToTOS(m_Names, motion.blendParameterY);
        const auto count = static_cast<std::uint32_t>(motion.children.size());
        auto* children = memory::ConstructArray<std::uint32_t>(m_Allocator, count, memory::kDefaultAlignment);
        if (children == nullptr || !(twoD ? Blend2dData(*node, motion) : Blend1dData(*node, motion)))
            return Refuse(where, "the blend tree cannot be allocated");
        node->m_ChildIndices.m_Size = count;
        node->m_ChildIndices.m_Data.Set(children);
        // The child's index is the size of `nodes` just before the recursion appends it. For a
        // root with a blend of leaves a and b, and then a leaf c, the nodes are root 0, blend 1, a
        // 2, b 3, c 4; the root's children are {1, 4}, the blend's {2, 3}, and the clip ids of a,
        // b, c are 0, 1, 2.
        for (std::uint32_t c = 0; c < count; ++c)
        {
            children[c] = static_cast<std::uint32_t>(nodes.size());
            if (!MotionNodes(motion.children[c], where + ".children[" + std::to_string(c) + "]", nodes, clips, events))
                return false;
        }
        return true;
    }

    // Copies the values into the scratch allocator and points the array at them. An empty list
    // succeeds even if the allocator returns null for it.
    template <typename T>
    bool Fill(kinetra::OffsetArray<T>& array, const std::vector<T>& values)
    {
        T* elements = memory::ConstructArray<T>(m_Allocator, static_cast<std::uint32_t>(values.size()),
                                                memory::kDefaultAlignment);
        if (elements == nullptr && !values.empty())
            return false;
        std::copy(values.begin(), values.end(), elements);
        array.m_Size = static_cast<std::uint32_t>(values.size());
        array.m_Data.Set(elements);
        return true;
    }

    // The node is given its data after the thresholds have been copied, so a failure leaves it
    // without half-filled data.
    bool Blend1dData(animation::BlendTreeNodeConstant& node, const ControllerMotionDescription& motion)
    {
        auto* data = memory::Construct<animation::Blend1dDataConstant>(m_Allocator, memory::kDefaultAlignment);
        if (data == nullptr || !Fill(data->m_ChildThresholdArray, motion.thresholds))
            return false;
        node.m_Blend1dData.Set(data);
        return true;
    }

    // The pair data by the runtime's own rule; every child's neighbours are all the others.
    bool Blend2dData(animation::BlendTreeNodeConstant& node, const ControllerMotionDescription& motion)
    {
        // The pair tables hold one entry for every ordered pair of children, n * n of them: 9 for
        // three positions. Widening n to size_t keeps the product from wrapping in 32 bits.
        const auto n = static_cast<std::uint32_t>(motion.positions.size());
        std::vector<animation::Vector2f> positions;
        for (const std::array<float, 2>& p : motion.positions)
            positions.push_back({p[0], p[1]});
        std::vector<float> magnitudes(n), scales(std::size_t{n} * n);
        std::vector<animation::Vector2f> pairs(std::size_t{n} * n);
        animation::ComputeBlend2dPairData(motion.blendType, positions.data(), n, magnitudes.data(), pairs.data(),
                                          scales.data());
        auto* data = memory::Construct<animation::Blend2dDataConstant>(m_Allocator, memory::kDefaultAlignment);
        if (data == nullptr || !Fill(data->m_ChildPositionArray, positions) ||
            !Fill(data->m_ChildMagnitudeArray, magnitudes) || !Fill(data->m_ChildPairVectorArray, pairs) ||
            !Fill(data->m_ChildPairAvgMagInvArray, scales) ||
            !Fill(data->m_ChildNeighborListArray, std::vector<animation::MotionNeighborList>(n)))
            return false;
        // The neighbour lists were copied in empty above and are filled here in their final place.
        // With three children they become {1, 2}, {0, 2} and {0, 1}; a single child has an empty
        // list.
        for (std::uint32_t c = 0; c < n; ++c)
        {
            std::vector<std::uint32_t> others;
            for (std::uint32_t o = 0; o < n; ++o)
                if (o != c)
                    others.push_back(o);
            if (!Fill(data->m_ChildNeighborListArray[c].m_NeighborArray, others))
                return false;
        }
        node.m_Blend2dData.Set(data);
        return true;
    }

    // The nodes are collected in a vector first, since their number is known once the walk is
    // over. They must then be stored in the same order, because the child indices are positions in
    // it.
    animation::BlendTreeConstant* Tree(const ControllerMotionDescription& motion, const std::string& where,
                                       std::vector<std::string>& clips)
    {
        std::vector<animation::BlendTreeNodeConstant*> nodes;
        std::vector<std::uint32_t> events;
        if (!MotionNodes(motion, where, nodes, clips, events))
            return nullptr;
        auto* tree = memory::Construct<animation::BlendTreeConstant>(m_Allocator, memory::kDefaultAlignment);
        const auto count = static_cast<std::uint32_t>(nodes.size());
        auto* array = memory::ConstructArray<kinetra::OffsetPtr<animation::BlendTreeNodeConstant>>(
            m_Allocator, count, memory::kDefaultAlignment);
        if (tree == nullptr || array == nullptr)
            return Fail<animation::BlendTreeConstant>(where, "the blend tree cannot be allocated");
        for (std::uint32_t n = 0; n < count; ++n)
            array[n].Set(nodes[n]);
        tree->m_NodeArray.m_Size = count;
        tree->m_NodeArray.m_Data.Set(array);
        // A tree that is a single clip has no blend parameters, and its event array stays unset.
        if (!events.empty())
        {
            animation::ValueArrayConstant* blendEvents = animation::CreateValueArrayConstantOfType(
                animation::kFloatType, static_cast<std::uint32_t>(events.size()), m_Allocator);
            if (blendEvents == nullptr)
                return Fail<animation::BlendTreeConstant>(where, "the blend tree cannot be allocated");
            // The order of these entries is that in which the walk first met each parameter,
            // parents before children.
            for (std::uint32_t e = 0; e < events.size(); ++e)
                blendEvents->m_ValueArray[e].m_ID = events[e];
            tree->m_BlendEventArrayConstant.Set(blendEvents);
        }
        return tree;
    }

    // Used for the transitions of a state and for those from any state; `from` goes into nothing
    // but the transition's name. `states` must already hold the whole layer, as a transition may
    // lead to a state described later.
    statemachine::TransitionConstant* Transition(const ControllerTransitionDescription& t, const std::string& where,
                                                 const std::map<std::string, std::uint32_t>& states,
                                                 const std::string& layerName, const std::string& from)
    {
        const auto to = states.find(t.to);
        if (to == states.end())
            return Fail<statemachine::TransitionConstant>(where + ".to", "the layer has no state \"" + t.to + "\"");
        auto* transition = memory::Construct<statemachine::TransitionConstant>(m_Allocator, memory::kDefaultAlignment);
        const auto count = static_cast<std::uint32_t>(t.conditions.size());
        auto* list = memory::ConstructArray<kinetra::OffsetPtr<statemachine::ConditionConstant>>(m_Allocator, count,
                                                                                               memory::kDefaultAlignment);
        // A transition without conditions is allowed, so a null list counts as a failure when
        // there was something to allocate.
        if (transition == nullptr || (count != 0 && list == nullptr))
            return Fail<statemachine::TransitionConstant>(where, "the transition cannot be allocated");
        transition->m_DestinationState = to->second;
        transition->m_TransitionDuration = t.duration;
        transition->m_TransitionOffset = t.offset;
        transition->m_Atomic = t.atomic;
        // The name is made of both full state paths: from Idle to Run in a layer Base it reads
        // "Base.Idle -> Base.Run".
        transition->m_ID = AddToTOS(m_Names, layerName + "." + from + " -> " + layerName + "." + t.to);
        static const std::map<std::string, std::uint32_t> kModes = {
            {"if", statemachine::kConditionIf},         {"ifNot", statemachine::kConditionIfNot},
            {"greater", statemachine::kConditionGreater}, {"less", statemachine::kConditionLess},
            {"exitTime", statemachine::kConditionExitTime}, {"equals", statemachine::kConditionEquals},
            {"notEqual", statemachine::kConditionNotEqual}};
        for (std::uint32_t c = 0; c < count; ++c)
        {
            const ControllerConditionDescription& d = t.conditions[c];
            const std::string at = where + ".conditions[" + std::to_string(c) + "]";
            const auto mode = kModes.find(d.mode);
            if (mode == kModes.end())
                return Fail<statemachine::TransitionConstant>(at + ".mode", "unknown condition mode \"" + d.mode + "\"");
            auto* condition = memory::Construct<statemachine::ConditionConstant>(m_Allocator, memory::kDefaultAlignment);
            if (condition == nullptr)
                return Fail<statemachine::TransitionConstant>(where, "the transition cannot be allocated");
            condition->m_ConditionMode = mode->second;
            // For an exit time the value is the time itself and no parameter is looked up. Every
            // other mode needs a parameter of the controller and keeps the value as its threshold.
            if (mode->second == statemachine::kConditionExitTime)
                condition->m_ExitTime = d.value;
            else
            {
                if (m_ParameterTypes.count(d.parameter) == 0)
                    return Fail<statemachine::TransitionConstant>(at + ".parameter",
                                                                  "the controller has no parameter \"" + d.parameter + "\"");
                condition->m_EventID = AddToTOS(m_Names, d.parameter);
                condition->m_EventThreshold = d.value;
            }
            list[c].Set(condition);
        }
        transition->m_ConditionConstantArray.m_Size = count;
        transition->m_ConditionConstantArray.m_Data.Set(list);
        return transition;
    }

    // The owner layer's machine with one motion set per layer playing it.
    statemachine::StateMachineConstant* Machine(const std::vector<std::size_t>& layerIndices,
                                                std::vector<std::vector<std::vector<std::string>>>& clips)
    {
        // The first index is the owner's, which supplies states, transitions and the default
        // state. The layers after it supply motions alone, one set each.
        const ControllerLayerDescription& owner = m_Description.layers[layerIndices[0]];
        const std::string where = Layer(layerIndices[0]) + ".stateMachine";
        const auto sets = static_cast<std::uint32_t>(layerIndices.size());
        std::map<std::string, std::uint32_t> stateIndex;
        // Transitions, the default state and synced motions all find a state by its name, so the
        // names have to be unique within the machine.
        for (std::uint32_t s = 0; s < owner.states.size(); ++s)
            if (!stateIndex.emplace(owner.states[s].name, s).second)
                return Fail<statemachine::StateMachineConstant>(where, "two states are named \"" + owner.states[s].name + "\"");
        // Starts at 1 because the owner's motions sit in its states. The names are checked here
        // since the loop below goes by the owner's states and would pass over a motion for an
        // unknown one without a word.
        for (std::size_t k = 1; k < layerIndices.size(); ++k)
            for (const auto& [state, motion] : m_Description.layers[layerIndices[k]].motions)
                if (stateIndex.count(state) == 0)
                    return Fail<statemachine::StateMachineConstant>(Layer(layerIndices[k]) + ".motions",
                                                                    "the synced layer has no state \"" + state + "\"");
        std::vector<statemachine::StateConstant*> states;
        clips.assign(owner.states.size(), std::vector<std::vector<std::string>>(sets));
        for (std::uint32_t s = 0; s < owner.states.size(); ++s)
        {
            const ControllerStateDescription& state = owner.states[s];
            const std::string sat = where + ".states[" + std::to_string(s) + "]";
            // One tree per motion set, null where the layer has no motion for the state. A synced
            // layer that leaves a state out gets null here, not the owner's tree.
            std::vector<animation::BlendTreeConstant*> trees(sets, nullptr);
            for (std::uint32_t k = 0; k < sets; ++k)
            {
                const ControllerLayerDescription& layer = m_Description.layers[layerIndices[k]];
                const auto synced = layer.motions.find(state.name);
                const ControllerMotionDescription* motion =
                    k == 0 ? (state.hasMotion ? &state.motion : nullptr)
                           : (synced != layer.motions.end() ? &synced->second : nullptr);
                // Tree also fills clips[s][k], the leaf names that Build turns into the clip list;
                // for a set without a motion it stays empty.
                if (motion != nullptr && (trees[k] = Tree(*motion, sat + ".motion", clips[s][k])) == nullptr)
                    return nullptr;
            }
            std::vector<statemachine::TransitionConstant*> transitions;
            for (std::size_t t = 0; t < state.transitions.size(); ++t)
            {
                transitions.push_back(Transition(state.transitions[t], sat + ".transitions[" + std::to_string(t) + "]",
                                                 stateIndex, owner.name, state.name));
                if (transitions.back() == nullptr)
                    return nullptr;
            }
            // A state is known by two names, for example "Idle" and "Base.Idle"; the second tells
            // apart states of the same name in different layers.
            const std::uint32_t nameID = AddToTOS(m_Names, state.name);
            const std::uint32_t pathID = AddToTOS(m_Names, owner.name + "." + state.name);
            states.push_back(statemachine::CreateStateConstant(
                transitions.data(), static_cast<std::uint32_t>(transitions.size()), trees.data(), sets, nameID, pathID,
                0, state.speed, 0.0F, false, false, false, m_Allocator));
            if (states.back() == nullptr)
                return Fail<statemachine::StateMachineConstant>(sat, "the state cannot be allocated");
        }
        // These transitions belong to the machine and not to a state, so their names start from
        // "Any State" in place of a state's name.
        std::vector<statemachine::TransitionConstant*> any;
        for (std::size_t t = 0; t < owner.anyState.size(); ++t)
        {
            any.push_back(Transition(owner.anyState[t], where + ".anyState[" + std::to_string(t) + "]", stateIndex,
                                     owner.name, "Any State"));
            if (any.back() == nullptr)
                return nullptr;
        }
        // Without a named default the machine starts in its first state.
        std::uint32_t defaultState = 0;
        if (!owner.defaultState.empty())
        {
            const auto found = stateIndex.find(owner.defaultState);
            if (found == stateIndex.end())
                return Fail<statemachine::StateMachineConstant>(where + ".default",
                                                                "the layer has no state \"" + owner.defaultState + "\"");
            defaultState = found->second;
        }
        statemachine::StateMachineConstant* machine = statemachine::CreateStateMachineConstant(
            states.data(), static_cast<std::uint32_t>(states.size()), defaultState, any.data(),
            static_cast<std::uint32_t>(any.size()), sets, m_Allocator);
        return machine != nullptr ? machine
                                  : Fail<statemachine::StateMachineConstant>(where, "the state machine cannot be allocated");
    }

    // Settings such as weight, blending and masks are the layer's own even when it is synced; the
    // machine and the motion set are all that ties it to its owner.
    controller::LayerConstant* LayerConstant(std::size_t l, std::uint32_t machine, std::uint32_t motionSet)
    {
        const ControllerLayerDescription& d = m_Description.layers[l];
        controller::LayerConstant* layer = controller::CreateLayerConstant(machine, motionSet, m_Allocator);
        if (layer == nullptr)
            return Fail<controller::LayerConstant>(Layer(l), "the layer cannot be allocated");
        layer->m_Binding = AddToTOS(m_Names, d.name);
        layer->m_LayerBlendingMode = d.additive ? 1 : 0;
        layer->m_DefaultWeight = d.weight;
        layer->m_IKPass = d.ikPass;
        layer->m_SyncedLayerAffectsTiming = d.syncedTiming;
        // Without a body mask all bits are set and no part is excluded. A mask that is given but
        // lists no parts leaves both words at 0.
        layer->m_BodyMask = {0xFFFFFFFFu, 0xFFFFFFFFu};
        if (d.hasBodyMask)
        {
            layer->m_BodyMask = {0, 0};
            // The 64 bits are split over two words: part 5 sets bit 5 of word0, part 35 sets bit 3
            // of word1.
            for (std::uint32_t part : d.bodyParts)
                (part < 32 ? layer->m_BodyMask.word0 : layer->m_BodyMask.word1) |= 1u << (part % 32);
        }
        // An empty list leaves m_SkeletonMask unset instead of making a mask with no elements.
        if (!d.maskTransforms.empty())
        {
            auto* mask = memory::Construct<controller::SkeletonMask>(m_Allocator, memory::kDefaultAlignment);
            const auto count = static_cast<std::uint32_t>(d.maskTransforms.size());
            auto* elements = memory::ConstructArray<controller::SkeletonMaskElement>(m_Allocator, count,
                                                                                    memory::kDefaultAlignment);
            if (mask == nullptr || elements == nullptr)
                return Fail<controller::LayerConstant>(Layer(l), "the layer's mask cannot be allocated");
            // Each transform's name is stored as its id in the name table, together with the
            // second half of its pair.
            for (std::uint32_t e = 0; e < count; ++e)
                elements[e] = {AddToTOS(m_Names, d.maskTransforms[e].first), d.maskTransforms[e].second};
            mask->m_Count = count;
            mask->m_Data.Set(elements);
            layer->m_SkeletonMask.Set(mask);
        }
        return layer;
    }

    const AnimatorControllerDescription& m_Description;
    std::string m_Where;
    std::string m_Error;
    // Owns the memory of every record built here, including the constant that Build returns.
    memory::ChainedAllocator m_Allocator{4096};
    // Each name used as an id in the constant is added here, so the table handed to the asset can
    // turn those ids back into names.
    NameTable m_Names;
    // The type of each parameter by name, filled in Parameters and read when blend axes and
    // conditions are checked.
    std::map<std::string, std::uint32_t> m_ParameterTypes;
    animation::ValueArrayConstant* m_Parameters = nullptr;
    animation::ValueArray* m_Defaults = nullptr;
    std::vector<PPtr<AnimationClip>> m_Clips;
};
} // namespace

// Several assets of a scene may share a name, so a name leads to a list of instance IDs, and the
// first loaded one of class T or derived from it is returned. Null means there is none. A clip and
// a controller of the same name therefore do not get in each other's way.
template <class T>
T* DataBuilder::FindSceneAsset(const std::string& source, const std::string& name) const
{
    const auto found = m_AssetsByName.find({source, name});
    if (found != m_AssetsByName.end())
        for (int id : found->second)
            if (Object* asset = Object::FindLoaded(id); asset != nullptr && asset->IsDerivedFromClass(T::kClassID))
                return static_cast<T*>(asset);
    return nullptr;
}

// The clips must exist already, as both loops look them up by name. Controllers come before
// override controllers for the same reason: an override finds its base among the assets noted so
// far.
bool DataBuilder::CreateAnimatorControllers(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    // The last step for both kinds of asset. It runs after everything that can fail, so a refused
    // asset is neither placed nor found by name.
    const auto place = [&](Object& asset, const std::string& name) {
        PlaceNext(assets.sharedFile, asset);
        assets.preloadAssets.push_back(asset.GetInstanceID());
        NoteNamedAsset(scene.path, name, asset);
    };
    for (const AnimatorControllerDescription& description : scene.animatorControllers)
    {
        const std::string where = scene.path + ": " + description.where;
        // One build per controller, living until the end of the iteration: the constant lies in
        // its memory and has to be adopted before then.
        ControllerBuild build(description, where);
        const controller::ControllerConstant* constant =
            build.Build([&](const std::string& clip) { return FindSceneAsset<AnimationClip>(scene.path, clip); });
        if (constant == nullptr)
        {
            VORTA_ERROR("%s", build.Error().c_str());
            return false;
        }
        auto* asset = CreateBuiltObject<AnimatorController>(kMemAnimation, where, "animator");
        if (asset == nullptr)
            return false;
        ResetAndAwakeNewObject(*asset);
        asset->SetName(description.name.c_str());
        // Constant, names and clips go over together, since the constant holds nothing but ids for
        // the names and numbers for the clips.
        if (!asset->AdoptConstant(*constant, build.Names(), build.Clips()))
        {
            VORTA_ERROR("%s: the controller's constant was refused", where.c_str());
            return false;
        }
        place(*asset, description.name);
    }
    for (const OverrideControllerDescription& description : scene.overrideControllers)
    {
        const std::string where = scene.path + ": " + description.where;
        auto* base = FindSceneAsset<RuntimeAnimatorController>(scene.path, description.controller);
        if (base == nullptr)
        {
            VORTA_ERROR("%s.controller: the scene has no controller \"%s\"", where.c_str(), description.controller.c_str());
            return false;
        }
        auto* asset = CreateBuiltObject<AnimatorOverrideController>(kMemAnimation, where, "animator");
        if (asset == nullptr)
            return false;
        ResetAndAwakeNewObject(*asset);
        asset->SetName(description.name.c_str());
        if (!asset->SetBase(base))
            return false;
        // Read after SetBase, because the clips that can be replaced are those of the base
        // controller.
        const std::vector<PPtr<AnimationClip>> originals = asset->GetOriginalClips();
        for (const auto& [original, replacement] : description.clips)
        {
            AnimationClip* clip = FindSceneAsset<AnimationClip>(scene.path, replacement);
            // Entries without a clip are skipped; the others are compared by the clip's own name.
            const bool known = std::any_of(originals.begin(), originals.end(), [&](const PPtr<AnimationClip>& c) {
                return c.Deref() != nullptr && original == c.Deref()->GetName();
            });
            // Both halves of the pair are checked before the override is set. If both are wrong,
            // the message names the missing replacement clip.
            if (clip == nullptr || !known)
            {
                VORTA_ERROR("%s.clips: %s", where.c_str(),
                            (clip == nullptr ? "the scene has no animation clip \"" + replacement + "\""
                                             : "\"" + description.controller + "\" plays no clip \"" + original + "\"")
                                .c_str());
                return false;
            }
            asset->SetClipByName(original, clip);
        }
        place(*asset, description.name);
    }
    return true;
}
