#pragma once

#include <string>

namespace sg {

class SGObject;
class SGBool;
class SGInteger;
class SGFloat;
class SGDouble;
class SGString;
class SGArray;
class SGDictionary;
class SGSet;

// Double dispatch over the value objects: each object's acceptVisitor calls the overload
// for its own class. Overloads not provided fall back to visitObject.
class SGDataVisitor
{
public:
    virtual ~SGDataVisitor() {}

    virtual void visitObject(const SGObject* p) = 0;
    virtual void visit(const SGBool* p);
    virtual void visit(const SGInteger* p);
    virtual void visit(const SGFloat* p);
    virtual void visit(const SGDouble* p);
    virtual void visit(const SGString* p);
    virtual void visit(const SGArray* p);
    virtual void visit(const SGDictionary* p);
    virtual void visit(const SGSet* p);
};

// Renders a value tree as tab-indented text, for diagnostics.
class SGPrettyPrinter : public SGDataVisitor
{
public:
    explicit SGPrettyPrinter(int indentLevel = 0);

    void visitObject(const SGObject* p) override;
    void visit(const SGBool* p) override;
    void visit(const SGInteger* p) override;
    void visit(const SGFloat* p) override;
    void visit(const SGDouble* p) override;
    void visit(const SGString* p) override;
    void visit(const SGArray* p) override;
    void visit(const SGDictionary* p) override;
    void visit(const SGSet* p) override;

    virtual void clear();
    virtual std::string getResult();

    void setIndentLevel(int indentLevel);

private:
    // The rendering of a nested value, one level deeper.
    std::string renderNested(SGObject* value) const;

    int _indentLevel;
    std::string _indentStr;
    std::string _result;
};

} // namespace sg
