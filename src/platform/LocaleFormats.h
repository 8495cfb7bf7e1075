#pragma once

// What the user's locale says about writing dates and times.

namespace vz::platform {

// The character between day, month and year in the user's date format, and between hours,
// minutes and seconds in the time format; "/" and ":" when the locale uses none that is a
// single ASCII punctuation character.
char UserDateSeparator();
char UserTimeSeparator();

}  // namespace vz::platform
