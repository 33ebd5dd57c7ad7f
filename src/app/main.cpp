#include "engine/app/engine.h"
int main() { engine::Engine e; e.RunFrames(10); return 0; }
