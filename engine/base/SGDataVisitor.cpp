/*
 * Walks boxed values and containers through double dispatch: acceptVisitor on a value calls the
 * visit overload for its type. The base visitor sends its overloads on to visitObject, and the
 * pretty printer replaces them to append text to _result. Containers print each child through a
 * new printer one level deeper, so nesting follows from recursion.
 */
#include "engine/base/SGDataVisitor.h"

#include <cinttypes>
#include <cstdio>

#include "engine/base/SGArray.h"
#include "engine/base/SGBool.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGDouble.h"
#include "engine/base/SGFloat.h"
#include "engine/base/SGInteger.h"
#include "engine/base/SGSet.h"
#include "engine/base/SGString.h"

namespace sg {

// This and the overloads below fall back to visitObject, so a visitor needs to override only the
// types it treats specially.
void SGDataVisitor::visit(const SGBool* p)
{
    visitObject(p);
}
void SGDataVisitor::visit(const SGInteger* p)
{
    visitObject(p);
}
void SGDataVisitor::visit(const SGFloat* p)
{
    visitObject(p);
}
void SGDataVisitor::visit(const SGDouble* p)
{
    visitObject(p);
}
void SGDataVisitor::visit(const SGString* p)
{
    visitObject(p);
}
void SGDataVisitor::visit(const SGArray* p)
{
    visitObject(p);
}
void SGDataVisitor::visit(const SGDictionary* p)
{
    visitObject(p);
}
void SGDataVisitor::visit(const SGSet* p)
{
    visitObject(p);
}

namespace {
std::string tabs(int n)
{
    // A negative level must not reach the cast, where it would become a huge length.
    return n > 0 ? std::string(static_cast<size_t>(n), '\t') : std::string();
}
} // namespace

SGPrettyPrinter::SGPrettyPrinter(int indentLevel)
{
    setIndentLevel(indentLevel);
}

void SGPrettyPrinter::clear()
{
    _result.clear();
}

std::string SGPrettyPrinter::getResult()
{
    return _result;
}

// Level and indent text are set together, as nested printers take the level while this one writes
// the text.
void SGPrettyPrinter::setIndentLevel(int indentLevel)
{
    _indentLevel = indentLevel;
    _indentStr = tabs(indentLevel);
}

std::string SGPrettyPrinter::renderNested(SGObject* value) const
{
    // The new printer starts at the current level with an empty result, so a nested container
    // indents from there and this printer's text stays untouched. value must not be null.
    SGPrettyPrinter printer(_indentLevel);
    value->acceptVisitor(printer);
    return printer.getResult();
}

// Types without their own overload print as their address, so that text can differ between runs.
void SGPrettyPrinter::visitObject(const SGObject* p)
{
    char buf[50];
    snprintf(buf, sizeof(buf), "%p", static_cast<const void*>(p));
    _result += buf;
}

void SGPrettyPrinter::visit(const SGBool* p)
{
    _result += p->getValue() ? "true" : "false";
}

void SGPrettyPrinter::visit(const SGInteger* p)
{
    char buf[50];
    snprintf(buf, sizeof(buf), "%" PRIdPTR, p->getValue());
    _result += buf;
}

void SGPrettyPrinter::visit(const SGFloat* p)
{
    char buf[512];
    snprintf(buf, sizeof(buf), "%f", static_cast<double>(p->getValue()));
    _result += buf;
}

void SGPrettyPrinter::visit(const SGDouble* p)
{
    // Room for the largest double: %f style output can need 309 digits before the point and 6
    // after it, plus sign and point.
    char buf[512];
    snprintf(buf, sizeof(buf), "%lf", p->getValue());
    _result += buf;
}

void SGPrettyPrinter::visit(const SGString* p)
{
    // Appended as it is, without quotes or escapes, so line breaks in the string show up in the
    // output.
    _result += p->getCString();
}

void SGPrettyPrinter::visit(const SGArray* p)
{
    // Saved so that the closing tag lines up with the opening one. At level 0 the elements get one
    // tab and the tags none.
    int level = _indentLevel;
    _result += "\n" + _indentStr + "<array>\n";
    setIndentLevel(level + 1);
    char buf[50];
    for (unsigned int i = 0; i < p->count(); ++i) {
        if (i > 0) {
            _result += "\n";
        }
        // Pads to two digits, so 7 prints as 07, while 123 keeps all three. A nested container
        // opens with a newline and so starts below its index.
        snprintf(buf, sizeof(buf), "%02u: ", i);
        _result += _indentStr + buf + renderNested(p->objectAtIndex(i));
    }
    setIndentLevel(level);
    _result += "\n" + _indentStr + "</array>";
}

void SGPrettyPrinter::visit(const SGDictionary* p)
{
    int level = _indentLevel;
    _result += "\n" + _indentStr + "<dict>\n";
    setIndentLevel(level + 1);
    // Stands in for an index, so that newlines go between entries and not before the first.
    bool first = true;
    for (SGDictElement* element : *p) {
        if (!first) {
            _result += "\n";
        }
        first = false;
        _result += _indentStr + element->getStrKey() + ": " + renderNested(element->getObject());
    }
    setIndentLevel(level);
    _result += "\n" + _indentStr + "</dict>";
}

void SGPrettyPrinter::visit(const SGSet* p)
{
    int level = _indentLevel;
    _result += "\n" + _indentStr + "<set>\n";
    setIndentLevel(level + 1);
    bool first = true;
    // The cast gives the loop a non-const set to iterate; the loop itself only reads it.
    SGSet* set = const_cast<SGSet*>(p);
    for (SGSetIterator it = set->begin(); it != set->end(); ++it) {
        if (!first) {
            _result += "\n";
        }
        first = false;
        _result += _indentStr + renderNested(*it);
    }
    setIndentLevel(level);
    // The closing tag is followed by a newline, which arrays and dictionaries do not add.
    _result += "\n" + _indentStr + "</set>\n";
}

} // namespace sg
