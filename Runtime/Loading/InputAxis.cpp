/*
 * Turns one configured axis into a smoothed value and a raw value each frame. The Set methods
 * choose a source type with its tuning, and Update then reads that source from the InputManager.
 * Key axes build on the value of the previous frame, while mouse and joystick axes recompute it
 * from the current input.
 */
#include "Runtime/Loading/InputAxis.h"

#include "Runtime/Loading/InputManager.h"

#include <algorithm>

void InputAxis::SetKeys(int positive, int negative, int altPositive, int altNegative)
{
    m_PositiveKey = positive;
    m_NegativeKey = negative;
    m_AltPositiveKey = altPositive;
    m_AltNegativeKey = altNegative;
    type = kKeyOrMouseButton;
    gravity = 3.0F;
    sensitivity = 3.0F;
    snap = true;
}

void InputAxis::SetButton(int positive, int altPositive)
{
    m_PositiveKey = positive;
    m_NegativeKey = 0;
    m_AltPositiveKey = altPositive;
    m_AltNegativeKey = 0;
    type = kKeyOrMouseButton;
    // At 1000 per second a frame of 0.016 s moves the value by 16, so the limits in Update bring
    // it to 1 or back to 0 in one frame.
    gravity = 1000.0F;
    sensitivity = 1000.0F;
    snap = false;
}

void InputAxis::SetMouse(int mouseAxis)
{
    type = kMouseMovement;
    axis = mouseAxis;
    dead = 0.0F;
    sensitivity = 0.1F;
}

void InputAxis::SetJoystick(int joystickAxis)
{
    type = kJoystickAxis;
    axis = joystickAxis;
    gravity = 0.0F;
    dead = 0.19F;
    sensitivity = 1.0F;
    snap = false;
    invert = false;
}

void InputAxis::Update(const InputManager& input, float deltaTime)
{
    // The stored value is inverted, so its sign is undone first; otherwise the ramp, snap and
    // limits below would act on the wrong side of 0.
    if (invert)
        m_Value = -m_Value;

    switch (type)
    {
    case kKeyOrMouseButton:
    {
        bool positive = input.GetKey(m_PositiveKey) || input.GetKey(m_AltPositiveKey);
        bool negative = input.GetKey(m_NegativeKey) || input.GetKey(m_AltNegativeKey);
        m_RawValue = 0.0F;
        if (positive && negative)
        {
            // Both directions cancel: the value holds.
        }
        else if (positive)
        {
            // With snap, a reversal spends this frame jumping to 0 and the ramp starts on the
            // next. Without it, gravity helps while the value is still below 0: with both rates at
            // 3 and 0.1 s, -0.9 becomes -0.3.
            if (snap && m_Value < 0.0F)
            {
                m_Value = 0.0F;
            }
            else
            {
                m_Value += sensitivity * deltaTime;
                if (m_Value < 0.0F)
                    m_Value += gravity * deltaTime;
            }
            m_Value = std::min(m_Value, 1.0F);
            m_RawValue = 1.0F;
        }
        else if (negative)
        {
            if (snap && m_Value > 0.0F)
            {
                m_Value = 0.0F;
            }
            else
            {
                m_Value -= sensitivity * deltaTime;
                if (m_Value > 0.0F)
                    m_Value -= gravity * deltaTime;
            }
            m_Value = std::max(m_Value, -1.0F);
            m_RawValue = -1.0F;
        }
        else if (gravity != 0.0F)
        {
            // The limit at 0 stops the return from overshooting to the other side. With gravity 0
            // a released axis keeps its last value.
            if (m_Value > 0.0F)
                m_Value = std::max(m_Value - gravity * deltaTime, 0.0F);
            else if (m_Value < 0.0F)
                m_Value = std::min(m_Value + gravity * deltaTime, 0.0F);
        }
        break;
    }
    case kMouseMovement:
    {
        int component = (axis == 0 || axis == 1) ? axis : 2;
        float delta = input.m_MouseDelta[component];
        m_RawValue = delta;
        // The delta is movement per frame already, so deltaTime plays no part, and the result is
        // not limited to -1..1.
        m_Value = delta * sensitivity;
        break;
    }
    case kJoystickAxis:
    {
        float position = input.GetJoystickAxis(joyNum, axis);
        m_RawValue = position;
        // The dead zone applies after scaling, and the rest is stretched to start from 0 at its
        // edge: with dead 0.19 and sensitivity 1, position 0.595 gives 0.405 / 0.81 = 0.5.
        float scaled = position * sensitivity;
        if (scaled > 1.0F)
            m_Value = 1.0F;
        else if (scaled < -1.0F)
            m_Value = -1.0F;
        else if (scaled > -dead && scaled < dead)
            m_Value = 0.0F;
        else if (scaled > 0.0F)
            m_Value = (scaled - dead) / (1.0F - dead);
        else
            m_Value = -((-scaled - dead) / (1.0F - dead));
        break;
    }
    default:
        // No data of this program makes other types: they read as idle.
        m_Value = 0.0F;
        m_RawValue = 0.0F;
        break;
    }

    if (invert)
    {
        m_Value = -m_Value;
        m_RawValue = -m_RawValue;
    }
}
