#pragma once
// Compares everything the map file stores of two documents (gtest expectations).
class CVIRELDoc;

void ExpectSameDocument(const CVIRELDoc& a, const CVIRELDoc& b);
