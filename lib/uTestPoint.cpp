/*
 * Hands each point's name to the hook; a null hook does nothing.
 */
#include "uTestPoint.h"

void (*TestPointHook)(const char* Point) = nullptr;

void TestPoint(const char* Point) {
  if (TestPointHook) TestPointHook(Point);
}
