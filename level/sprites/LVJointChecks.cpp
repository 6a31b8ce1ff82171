/*
 * Tests a joint entry, or a joint offered as a gear part, and answers with the first problem found
 * as text, or with an empty string when there is none. An entry passes two stages: the listed
 * numbers and points must be finite whatever the type, then the rule row of its type sets the
 * limits on sign, order and size. A gear part is judged by its joint type and its second body.
 */
#include "level/sprites/LVJointChecks.h"

#include <cmath>

#include <box2d/box2d.h>

#include "engine/base/SGDictionary.h"
#include "engine/base/SGGeometry.h"
#include "engine/base/SGString.h"

namespace {

// Limits for one joint type, held as dictionary keys; a null key means no such limit. lower and
// upper are set together, because upper is read whenever lower is set.
struct Rule
{
    int type;
    const char* nonNegative[3];
    const char* lower;
    const char* upper;
    const char* positive;
};

// Every number a type reads, by what it must be.
const Rule kRules[] = {
    {0, {"Frequency", "Damping", nullptr}, nullptr, nullptr, nullptr},
    {1, {"MaxTorque", nullptr, nullptr}, "LowerAngle", "UpperAngle", nullptr},
    {2, {"MaxMotorForce", nullptr, nullptr}, "LowerTranslation", "UpperTranslation", nullptr},
    {3, {nullptr, nullptr, nullptr}, nullptr, nullptr, "Ratio"},
    {4, {nullptr, nullptr, nullptr}, nullptr, nullptr, nullptr},
    {5, {"MaxTorque", "Frequency", "Damping"}, nullptr, nullptr, nullptr},
    {6, {"Frequency", "Damping", nullptr}, nullptr, nullptr, nullptr},
    {7, {nullptr, nullptr, nullptr}, nullptr, nullptr, nullptr},
    {8, {"MaxForce", "MaxTorque", nullptr}, nullptr, nullptr, nullptr},
};

// Read as the joint reads them: text to float, a missing key is 0.
const char* const kNumbers[] = {"Frequency", "Damping",        "LowerAngle",       "UpperAngle",
                                "MotorSpeed", "MaxTorque",     "MaxMotorForce",    "LowerTranslation",
                                "UpperTranslation", "Ratio",   "MaxLength",        "MaxForce"};
const char* const kPoints[] = {"AnchorA", "AnchorB", "Axis", "GroundAnchorRelativeA",
                               "GroundAnchorRelativeB"};

float number(sg::SGDictionary* entry, const char* key)
{
    return entry->valueForKey(key)->floatValue();
}

} // namespace

std::string LVJointEntryProblem(int type, sg::SGDictionary* entry)
{
    if (!entry) {
        return "no entry";
    }
    // Finiteness comes first because NaN compares false with everything and would slip past the
    // sign and order tests below. A bad value is refused even under a key the type does not use.
    for (const char* key : kNumbers) {
        if (!std::isfinite(number(entry, key))) {
            return std::string(key) + " is not a finite number";
        }
    }
    for (const char* key : kPoints) {
        const sg::SGPoint p = sg::SGPointFromString(entry->valueForKey(key)->getCString());
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return std::string(key) + " is not a finite point";
        }
    }
    for (const Rule& rule : kRules) {
        if (rule.type != type) {
            continue;
        }
        for (const char* key : rule.nonNegative) {
            if (key && number(entry, key) < 0) {
                return std::string(key) + " is negative";
            }
        }
        // Equal limits pass. A missing key reads as 0, so a lower limit of 5 with no upper one is
        // refused, while -5 passes.
        if (rule.lower && number(entry, rule.lower) > number(entry, rule.upper)) {
            return std::string(rule.lower) + " is above " + rule.upper;
        }
        if (rule.positive && !(number(entry, rule.positive) > b2_epsilon)) {
            return std::string(rule.positive) + " must be above 0";
        }
    }
    // A type with no row in the table gets here with only the finite tests applied.
    return std::string();
}

std::string LVGearPartProblem(b2Joint* part, const std::string& name)
{
    if (!part) {
        return "gear part " + name + " has no joint";
    }
    const b2JointType type = part->GetType();
    if (type != e_revoluteJoint && type != e_prismaticJoint) {
        return "gear part " + name + " is neither a revolute nor a prismatic joint";
    }
    // The gear turns the second body of each part.
    if (!part->GetBodyB() || part->GetBodyB()->GetType() != b2_dynamicBody) {
        return "gear part " + name + " has no dynamic second body";
    }
    return std::string();
}
