/*
 * Checks that a GUI input event record owns its command name: copying and assigning duplicate the
 * text instead of sharing the pointer. MakeFilled builds a record with known values, and
 * ExpectSameFields compares two records field by field, so each test only has to arrange the copy
 * and then disturb or destroy the source.
 */
#include "Runtime/Loading/GUIInputEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Floats are compared exactly because a copy has to reproduce them unchanged. Names must agree on
// being null before their text is compared, so an empty name and no name count as different.
void ExpectSameFields(const GUIInputEvent& a, const GUIInputEvent& b)
{
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.mousePosition.x, b.mousePosition.x);
    EXPECT_EQ(a.mousePosition.y, b.mousePosition.y);
    EXPECT_EQ(a.delta.x, b.delta.x);
    EXPECT_EQ(a.delta.y, b.delta.y);
    EXPECT_EQ(a.button, b.button);
    EXPECT_EQ(a.modifiers, b.modifiers);
    EXPECT_EQ(a.pressure, b.pressure);
    EXPECT_EQ(a.clickCount, b.clickCount);
    EXPECT_EQ(a.character, b.character);
    EXPECT_EQ(a.keyCode, b.keyCode);
    EXPECT_EQ(a.GetCommandName() == nullptr, b.GetCommandName() == nullptr);
    if (a.GetCommandName() != nullptr && b.GetCommandName() != nullptr)
    {
        EXPECT_STREQ(a.GetCommandName(), b.GetCommandName());
    }
}

GUIInputEvent MakeFilled(const char* command)
{
    GUIInputEvent event;
    // Type 4 differs from the default 11, so a copy that left the type at its default would show
    // up.
    event.type = 4;
    event.mousePosition = {12.5F, -3.0F};
    event.delta = {1.0F, 2.0F};
    event.button = 1;
    event.modifiers = 0x5;
    event.pressure = 0.75F;
    event.clickCount = 2;
    event.character = 0x263A;
    event.keyCode = 569;
    event.SetCommandName(command);
    return event;
}

TEST(GUIInputEventTest, DefaultRecordHasTypeElevenAndMatchesAnotherDefault)
{
    GUIInputEvent a;
    GUIInputEvent b;
    EXPECT_EQ(a.type, 11);
    EXPECT_EQ(a.GetCommandName(), nullptr);
    ExpectSameFields(a, b);
}

TEST(GUIInputEventTest, CopyOwnsItsNameBeyondTheSourcesLife)
{
    auto source = std::make_unique<GUIInputEvent>(MakeFilled("Copy"));
    GUIInputEvent copy(*source);
    ExpectSameFields(copy, *source);
    // The pointers must differ. With shared text, renaming or destroying the source below would
    // change or free the name the copy still uses.
    EXPECT_NE(copy.GetCommandName(), source->GetCommandName());

    source->SetCommandName("Paste");
    EXPECT_STREQ(copy.GetCommandName(), "Copy");
    source.reset();
    EXPECT_STREQ(copy.GetCommandName(), "Copy");
}

TEST(GUIInputEventTest, AssignmentReplacesEveryFieldAndTheName)
{
    GUIInputEvent target = MakeFilled("Old");
    GUIInputEvent source = MakeFilled("SelectAll");
    // Both records come from MakeFilled, so without this change they would differ in the name
    // alone.
    source.clickCount = 3;
    target = source;
    ExpectSameFields(target, source);
    EXPECT_NE(target.GetCommandName(), source.GetCommandName());

    // A source without a name leaves none behind.
    GUIInputEvent empty;
    target = empty;
    EXPECT_EQ(target.GetCommandName(), nullptr);
    ExpectSameFields(target, empty);
}

TEST(GUIInputEventTest, AssigningARecordToItselfKeepsItsName)
{
    GUIInputEvent event = MakeFilled("Duplicate");
    GUIInputEvent& alias = event;
    // Self-assignment through a reference: releasing the old name before duplicating the source's
    // would read freed text.
    event = alias;
    ASSERT_NE(event.GetCommandName(), nullptr);
    EXPECT_STREQ(event.GetCommandName(), "Duplicate");

    // The record's own text as the new name.
    event.SetCommandName(event.GetCommandName());
    // The argument pointed at the record's own text, so it had to be duplicated before the old
    // text was released.
    EXPECT_STREQ(event.GetCommandName(), "Duplicate");
    event.SetCommandName(nullptr);
    EXPECT_EQ(event.GetCommandName(), nullptr);
}

TEST(GUIInputEventTest, LongAndEmptyNamesAreDuplicatedWhole)
{
    std::string longName(5000, 'x');
    GUIInputEvent event;
    event.SetCommandName(longName.c_str());
    GUIInputEvent copy = event;
    EXPECT_EQ(std::string(copy.GetCommandName()), longName);

    // An empty name is still a name: the copy must hold a non-null empty string, not null.
    event.SetCommandName("");
    copy = event;
    ASSERT_NE(copy.GetCommandName(), nullptr);
    EXPECT_STREQ(copy.GetCommandName(), "");
}
} // namespace
