#pragma once
// The factory of custom-class records by class name.
#include <string>

class LVAbstractClass;
namespace sg {
class SGDictionary;
}

class LVCustomClassesMgr
{
public:
    // A new record of the class with exactly that name, fields at their initial values,
    // owned by the caller; null for any other name.
    static LVAbstractClass* customClassInstanceWithName(const std::string& className);

    // The three steps every level object runs on its "CustomClassInfo" dictionary (or
    // null): the record of its "ClassName", filled from its "ClassRepresentation" when
    // that is a dictionary. Null when there is no record.
    static LVAbstractClass* recordFromCustomClassInfo(sg::SGDictionary* info);
};
