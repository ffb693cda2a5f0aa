/*
 * Draws runs in array order, relying on put_char to advance the cursor.
 */
#include "screen/glyph_runs.h"

#include "screen/text.h"

void put_runs(const GlyphRun* runs, int count) {
    for (int i = 0; i < count; ++i) put_char(runs[i].character, runs[i].attribute, runs[i].count);
}
