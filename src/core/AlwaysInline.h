// VST_INLINE: for the small value-type operators of the inner loops.
// The sanitizer build's object-size checks make even a three-float operator
// look too costly to clang's inliner: it called these out of line in the
// solver's and collision's loops (at times through an unoptimised test
// object's copy), which more than doubled the sanitized cloth suites' time.
// Forced inline, the checks stay and fold away.
#pragma once

#define VST_INLINE __attribute__((always_inline)) inline
