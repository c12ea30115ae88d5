#pragma once

#include <string>

struct AVFormatContext;

// The details of an opened input, one line per item, fields separated by a TAB, each line ended by
// "\n": a "stream" line per stream (index, kind, codec, language, title, default, forced, and by
// kind rotation (video whose display matrix turns it), channels and layout, subtitle=text|picture|unknown,
// filename and mimetype), then "chapters<TAB>count=N".
std::string StreamDetailsOf(const AVFormatContext &input);

// '%', TAB, CR, LF and every byte below 0x20 as "%XX", so that a value never breaks a line or a field.
std::string PercentEncoded(const std::string &value);
