#pragma once

// Classifiers for words of chat messages: a word that is a URL becomes a link to itself,
// otherwise a word that is an e-mail address becomes a "mailto:" link. The whole text must match.

#include <QString>

namespace utils {

bool isEmailAddress(const QString& text);
bool isUrl(const QString& text);

} // namespace utils
