// Texts of the message catalogue filled with their values, for refusals, prompts and descriptions.
#pragma once

#include <initializer_list>
#include <variant>

#include "core/CtvString.h"

// One value of a catalogue text: an integer for "%d", a real for "%g", a text for "%s".
class MessageArgument {
public:
    MessageArgument(int value) : m_value(value) {}
    MessageArgument(double value) : m_value(value) {}
    MessageArgument(const CtvString& text) : m_value(text) {}
    MessageArgument(const char* text) : m_value(CtvString(text)) {}

    const std::variant<int, double, CtvString>& Get() const { return m_value; }

private:
    std::variant<int, double, CtvString> m_value;
};

// The message server's text of the id, its conversions filled with the arguments in order; the
// empty text when the server holds no text for the id.
//
// A message file may translate a text but must keep its conversions: the server's text is used
// only when its conversions are those of the built-in text of the id (or, for an id the built-in
// table lacks, when they fit the arguments); otherwise the built-in text is. A conversion is filled
// only by an argument of its kind, so a text never reads a value it was not given. Conversions
// taken: d and i for integers, f, e and g (either case) for reals, s for texts, with flags, width
// and, except for s, precision; "%%" is a percent sign. Any other conversion makes a text unfit.
CtvString FormatCatalogueMessage(int id, std::initializer_list<MessageArgument> arguments = {});
