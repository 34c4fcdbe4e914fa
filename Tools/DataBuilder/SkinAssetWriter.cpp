/*
 * Fills the built-in GUI skin from a JSON description and its pictures from the content folder.
 * ApplySkinDescription turns the JSON into a tree of ScriptFieldValues keyed by the skin's field
 * names, while Reader checks the values and gathers messages. The tree reaches the skin through
 * ApplyScriptFieldValues only if everything was accepted, so a refused entry leaves the skin
 * untouched. Before that call the skin needs a live script instance, and the pictures need
 * instance IDs in the map passed in. FillSkinPicture, HasSkinDescription and CreateSkinScript
 * cover the steps around it.
 */
#include "Tools/DataBuilder/SkinAssetWriter.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptFieldWriter.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/ScriptComponentWriter.h"
#include "Tools/DataBuilder/TextureAssetBuilder.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace SkinAssetWriter
{
namespace
{
using Json = nlohmann::json;

constexpr const char* kSkinClass = "GUISkin";
// Serves both as the start of a picture's name and as its folder below Art/: the picture
// "GameSkin/box.png" is read from Art/GameSkin/box.png.
constexpr const char* kPicturePrefix = "GameSkin/";

// Each built-in style by the fixed name the skin gives it, and the skin's field that holds it.
struct BuiltinStyle
{
    const char* name;
    const char* field;
};
// A name under "styles" that is not in this table is refused; such styles belong under
// "customStyles".
constexpr BuiltinStyle kBuiltinStyles[] = {
    {"box", "m_Box"},
    {"button", "m_Button"},
    {"toggle", "m_Toggle"},
    {"label", "m_Label"},
    {"window", "m_Window"},
    {"textField", "m_TextField"},
    {"textArea", "m_TextArea"},
    {"horizontalSlider", "m_SliderH"},
    {"horizontalSliderThumb", "m_SliderHThumb"},
    {"verticalSlider", "m_SliderV"},
    {"verticalSliderThumb", "m_SliderVThumb"},
    {"horizontalScrollbar", "m_ScrollBarH"},
    {"horizontalScrollbarThumb", "m_ScrollBarHThumb"},
    {"horizontalScrollbarLeftButton", "m_ScrollBarHLeftArrow"},
    {"horizontalScrollbarRightButton", "m_ScrollBarHRightArrow"},
    {"verticalScrollbar", "m_ScrollBarV"},
    {"verticalScrollbarThumb", "m_ScrollBarVThumb"},
    {"verticalScrollbarUpButton", "m_ScrollBarVUpArrow"},
    {"verticalScrollbarDownButton", "m_ScrollBarVDownArrow"},
    {"scrollView", "m_ScrollArea"},
};

// The description's text-editing settings and the settings record's fields.
constexpr std::pair<const char*, const char*> kSettings[] = {
    {"doubleClickSelectsWord", "m_WordOnDoubleClick"},
    {"tripleClickSelectsLine", "m_LineOnTripleClick"},
    {"cursorColor", "m_CaretColor"},
    {"cursorFlashSpeed", "m_CaretBlinkRate"},
    {"selectionColor", "m_HighlightColor"},
};

constexpr const char* kStateNames[] = {"normal", "hover", "active", "focused",
                                       "onNormal", "onHover", "onActive", "onFocused"};

// A folder of that name does not count, and a path that cannot be examined is reported as absent.
bool FileExists(const std::string& path)
{
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// With an empty content folder the path is used as it stands, relative to the working directory.
std::string ContentPath(const std::string& contentFolder, const std::string& file)
{
    return contentFolder.empty() ? file : contentFolder + "/" + file;
}

// Plain numbers, flags and lists of numbers as field values; false for anything else.
bool PlainValue(const Json& value, ScriptFieldValue& out)
{
    // Flags are stored as numbers: true becomes 1 and false becomes 0.
    if (value.is_boolean())
    {
        out = ScriptFieldValue::Number(value.get<bool>() ? 1.0 : 0.0);
        return true;
    }
    if (value.is_number())
    {
        out = ScriptFieldValue::Number(value.get<double>());
        return true;
    }
    if (value.is_array())
    {
        std::vector<ScriptFieldValue> elements;
        // [0.5, 1, 0] becomes three numbers and an empty list is accepted as empty. A string, flag
        // or nested list inside makes the whole value fail, with `out` left as it was.
        for (const Json& element : value)
        {
            if (!element.is_number())
                return false;
            elements.push_back(ScriptFieldValue::Number(element.get<double>()));
        }
        out = ScriptFieldValue::Elements(std::move(elements));
        return true;
    }
    return false;
}

// Converts parts of the description to field values for one run. A method that returns false has
// added at least one message to `errors`, so callers only need to carry the result along. The
// texture map is held by reference and must outlive the reader.
struct Reader
{
    const std::map<std::string, int>& textures;
    int builtinFontID;
    std::string file;
    std::string errors;

    // Each message ends with a newline, which lets ApplySkinDescription split the text and log it
    // line by line.
    void Refuse(const std::string& where, const std::string& why) { errors += file + ": " + where + ": " + why + "\n"; }

    bool Font(const Json& value, const std::string& where, ScriptFieldValue& out)
    {
        if (value.is_null())
        {
            out = ScriptFieldValue::Reference(0);
            return true;
        }
        // If no built-in font ID was given, even "Arial.ttf" is refused, since there is nothing to
        // refer to.
        if (value.is_string() && value.get<std::string>() == "Arial.ttf" && builtinFontID != 0)
        {
            out = ScriptFieldValue::Reference(builtinFontID);
            return true;
        }
        Refuse(where, "a skin's font is null (the built-in font) or \"Arial.ttf\"");
        return false;
    }

    // Stops at the first bad part, and sets `out` only on success. Keys other than "background"
    // are read as plain values, and their names are not checked here.
    bool State(const Json& value, const std::string& where, ScriptFieldValue& out)
    {
        if (!value.is_object())
        {
            Refuse(where, "expects an object with \"background\" and \"textColor\"");
            return false;
        }
        ScriptFieldValues parts;
        for (const auto& [key, part] : value.items())
        {
            if (key == "background")
            {
                if (part.is_null())
                {
                    // An explicit null stores the empty reference, which differs from leaving the
                    // key out: then no value is passed for the field at all.
                    parts[key] = ScriptFieldValue::Reference(0);
                    continue;
                }
                // A value that is not a string takes the same path as an unknown name, so both end
                // in one message.
                auto found = part.is_string() ? textures.find(part.get<std::string>()) : textures.end();
                if (found == textures.end())
                {
                    Refuse(where + ".background", "names no picture of the skin (\"" + std::string(kPicturePrefix) +
                                                      "<name>.png\" of Art/" + kPicturePrefix + ")");
                    return false;
                }
                parts[key] = ScriptFieldValue::Reference(found->second);
            }
            else if (!PlainValue(part, parts[key]))
            {
                Refuse(where + "." + key, "expects numbers");
                return false;
            }
        }
        out = ScriptFieldValue::Object(std::move(parts));
        return true;
    }

    // Reads every property even after one has failed, so a style with a bad "hover" and a bad
    // "font" gives two messages. `out` is set in that case too, and the caller must go by the
    // result.
    bool Style(const Json& style, const std::string& where, ScriptFieldValue& out)
    {
        if (!style.is_object())
        {
            Refuse(where, "expects a style object");
            return false;
        }
        ScriptFieldValues properties;
        // In the lines below, the call stands to the left of `&& ok` on purpose: with the order
        // swapped, the first failure would skip the remaining checks and their messages.
        bool ok = true;
        for (const auto& [key, value] : style.items())
        {
            const std::string at = where + "." + key;
            bool isState = false;
            for (const char* state : kStateNames)
                isState = isState || key == state;
            if (isState)
                ok = State(value, at, properties[key]) && ok;
            else if (key == "font")
                ok = Font(value, at, properties[key]) && ok;
            else if (key == "name" && value.is_string())
                properties[key] = ScriptFieldValue::String(value.get<std::string>());
            else if (!PlainValue(value, properties[key]))
            {
                Refuse(at, "expects a number, a flag or a list of numbers");
                ok = false;
            }
        }
        out = ScriptFieldValue::Object(std::move(properties));
        return ok;
    }
};
} // namespace

// The result and `filled` answer different questions. True with `filled` false means the name is
// no skin picture or its file does not exist, so the texture was left alone; false means the file
// exists but building the texture failed.
bool FillSkinPicture(Texture2D& texture, std::string_view name, const std::string& contentFolder, bool& filled)
{
    filled = false;
    if (!name.starts_with(kPicturePrefix))
        return true;
    TextureDescription description;
    description.name = std::string(name);
    // Kept relative to the content folder, because BuildTextureAsset is given that folder
    // separately.
    description.image = "Art/" + std::string(name);
    if (!FileExists(ContentPath(contentFolder, description.image)))
        return true;
    description.filterMode = 1;
    description.wrapMode = 1;
    description.where = "vorta default resources: " + description.name;
    filled = BuildTextureAsset(description, contentFolder, texture);
    return filled;
}

// Lets a caller tell an absent description, which is no error here, from an unreadable one, which
// ApplySkinDescription reports as a failure.
bool HasSkinDescription(const std::string& contentFolder)
{
    return FileExists(ContentPath(contentFolder, kSkinDescriptionFile));
}

// Null means the class could not be provided, and the reason has already been logged.
MonoScript* CreateSkinScript()
{
    MonoScript* script = ScriptComponentWriter::CreateEngineScript(kSkinClass);
    if (script == nullptr)
        VORTA_ERROR("%s: the built-in GUI skin needs the engine's %s class; the project has no script manager that "
                    "loads the engine assembly",
                    kSkinDescriptionFile, kSkinClass);
    return script;
}

bool ApplySkinDescription(MonoBehaviour& skin, const std::string& contentFolder,
                          const std::map<std::string, int>& texturesByName, int builtinFontID)
{
    std::ifstream stream(ContentPath(contentFolder, kSkinDescriptionFile), std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    // With exceptions turned off, malformed text gives a discarded value, tested below. A file
    // that could not be opened shows in the stream's state instead.
    Json description = Json::parse(text.str(), nullptr, false);
    if (!stream || description.is_discarded() || !description.is_object())
    {
        VORTA_ERROR("%s: cannot be read as a JSON object", kSkinDescriptionFile);
        return false;
    }
    MonoManager* manager = GetMonoManagerPtr();
    if (skin.GetInstance() == nullptr || skin.GetClass() == nullptr || manager == nullptr)
    {
        VORTA_ERROR("%s: the skin has no script instance", kSkinDescriptionFile);
        return false;
    }
    Reader reader{texturesByName, builtinFontID, kSkinDescriptionFile, {}};
    // Keyed by the skin's field name, such as "m_Box", not by the name used in the description.
    ScriptFieldValues values;
    bool ok = true;
    for (const auto& [key, value] : description.items())
    {
        // These keys are allowed in the description but have no effect on the skin.
        if (key == "name" || key == "resource" || key == "note")
            continue;
        if (key == "font")
        {
            ok = reader.Font(value, key, values["m_Font"]) && ok;
        }
        else if (key == "settings" && value.is_object())
        {
            ScriptFieldValues settings;
            for (const auto& [name, setting] : value.items())
            {
                // Translates the setting's name, so "cursorColor" ends up as "m_CaretColor". A
                // name without a match leaves this null, and the test below checks that first,
                // before the pointer is used as a key.
                const char* field = nullptr;
                for (const auto& [given, stored] : kSettings)
                    field = name == given ? stored : field;
                if (field == nullptr || !PlainValue(setting, settings[field]))
                {
                    reader.Refuse("settings." + name, "is no text-editing setting of a skin, or not a number, flag or colour");
                    ok = false;
                }
            }
            values["m_Settings"] = ScriptFieldValue::Object(std::move(settings));
        }
        else if (key == "styles" && value.is_array())
        {
            for (size_t i = 0; i < value.size(); ++i)
            {
                const std::string where = FormatString("styles[%zu]", i);
                const Json& style = value[i];
                // An entry that is no object, or has no string as its name, gets an empty name.
                // That matches no built-in style, so the entry is refused below and never reaches
                // Reader::Style.
                const std::string name = style.is_object() && style.contains("name") && style["name"].is_string()
                                             ? style["name"].get<std::string>()
                                             : std::string();
                const char* field = nullptr;
                for (const BuiltinStyle& builtin : kBuiltinStyles)
                    field = name == builtin.name ? builtin.field : field;
                if (field == nullptr)
                {
                    reader.Refuse(where + ".name", "\"" + name + "\" is no built-in style (custom styles go in customStyles)");
                    ok = false;
                    continue;
                }
                // The entry is created when a style is read, whether or not the read succeeds. If
                // styles[0] and styles[3] are both "box", the second is refused even when the
                // first had errors of its own.
                if (values.count(field) != 0)
                {
                    reader.Refuse(where + ".name", "the style \"" + name + "\" is described twice");
                    ok = false;
                    continue;
                }
                ok = reader.Style(style, where, values[field]) && ok;
            }
        }
        else if (key == "customStyles" && value.is_array())
        {
            // Sized up front so that each style keeps its position: a style, a null and another
            // style give three elements, with the empty one in the middle.
            std::vector<ScriptFieldValue> styles(value.size());
            for (size_t i = 0; i < value.size(); ++i)
            {
                // An empty slot stays empty; the skin skips it.
                if (value[i].is_null())
                    styles[i] = ScriptFieldValue::Reference(0);
                else
                    ok = reader.Style(value[i], FormatString("customStyles[%zu]", i), styles[i]) && ok;
            }
            values["m_CustomStyles"] = ScriptFieldValue::Elements(std::move(styles));
        }
        else
        {
            // "settings", "styles" and "customStyles" also land here when their value has the
            // wrong JSON type, since the branches above test both key and type.
            reader.Refuse(key, "is no entry of a skin description (font, settings, styles, customStyles)");
            ok = false;
        }
    }
    // One refused entry is enough to skip this step, so the skin is not filled from a partly
    // accepted description.
    if (ok)
    {
        std::string refused;
        if (!ApplyScriptFieldValues(skin.GetInstance(), skin.GetClass(), values, manager->GetCommonClasses(), refused))
        {
            // The refusal text may hold several lines; each becomes its own message with the
            // description file in front.
            std::istringstream lines(refused);
            for (std::string line; std::getline(lines, line);)
                reader.Refuse("skin", line);
            ok = false;
        }
    }
    // Messages from reading and from applying are logged together here, one log entry per line.
    std::istringstream lines(reader.errors);
    for (std::string line; std::getline(lines, line);)
        VORTA_ERROR("%s", line.c_str());
    return ok;
}
} // namespace SkinAssetWriter
