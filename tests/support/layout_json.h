#pragma once

// The pieces of the small JSON layouts tests compile into layout files.
// Buttons send their presses to the file's root.
#include <string>
#include <vector>

namespace layoutjson {

inline std::string button(const std::string& member, int x, int y, bool visible = true)
{
    return R"({"class": "SGControlButton", "member": ")" + member +
           R"(", "properties": {"preferedSize": [60, 30], "position": [)" + std::to_string(x) +
           ", " + std::to_string(y) + "]" + (visible ? "" : R"(, "visible": false)") +
           R"(, "sgControl": {"selector": "onPressButton", "target": "root"}}})";
}

inline std::string label(const std::string& member)
{
    return R"({"class": "SGLabelTTF", "member": ")" + member +
           R"(", "properties": {"string": "-", "fontName": "Nowhere Sans", "fontSize": 10}})";
}

inline std::string nested(const std::string& member, const std::string& file)
{
    return R"({"class": "SGBFile", "member": ")" + member + R"(", "properties": {"sgbFile": ")" +
           file + R"("}})";
}

inline std::string list(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i ? ", " : "") + items[i];
    return text;
}

// A plain node holding the children, named when a member is given.
inline std::string group(const std::vector<std::string>& children, const std::string& member = "")
{
    std::string text = R"({"class": "SGNode")";
    if (!member.empty())
        text += R"(, "member": ")" + member + R"(")";
    return text + R"(, "children": [)" + list(children) + "]}";
}

// A screen fills the 480 x 320 design size; a panel keeps its own size.
inline std::string root(const std::string& cls, const std::vector<std::string>& children,
                        bool fullSize = true)
{
    return R"({"root": {"class": ")" + cls + R"(")" +
           (fullSize ? R"(, "properties": {"contentSize": [480, 320]})" : "") +
           R"(, "children": [)" + list(children) + "]}}";
}

} // namespace layoutjson
