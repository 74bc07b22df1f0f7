// The global objects of the program: one place, one order.
//
// Every long-lived object of the program that other files name is defined in
// the globals.cpp of its layer (base/, records/, media/, saved/, play/ for the
// game layer, frontend/, app/) and nowhere else, each with its place in the
// order below (TOVARO_GLOBAL_PLACE, base/global_order.h): the objects are
// built by place before any other static object and destroyed in the reverse
// order after main returns, so no object's construction can see another one
// unbuilt and none outlives what it uses. Objects only get their default
// content here; the start-up fills them from files.
//
// Order (an object that is not part of the program yet keeps its place):
//   1 the scene manager, the scene state and the play-scene pointer
//   2 the replay keys of System.ini (a constant table, records/system_ini.cpp)
//   3 g_WindowPlacement
//   4 g_PathTable, g_ExtTable
//   5 the window framework's instance record
//   6 the main window
//   7 thGame, thPause, thRanking, thLoad
//   8 the menu cursor
//   9 g_InputList (one input record), g_KeyConfig
//  10 the run-time surface containers, the stage file list (g_StageFiles)
//     and the replay file list (g_ReplayFiles)
//  11 the surface table, the fonts, the number-font surfaces, the bitmap
//     table and the font table; the graphics state g_DD, the display's
//     surfaces (g_BackBuffer, g_VirBackBuffer, g_WorkSD, g_PrimarySurface,
//     g_WorkSurface), g_LiveSurfaces and the layer stack g_LayerStack
//  12 the sound output (mixer and device), the sound-effect table and its
//     load table
//  13 the music manager
//  14 g_CommonPalette, g_SystemData, g_Database
//  15 the animation and effect step tables, the effect slot tables
//     (g_vCharaEffectSlots, g_vScrEffectSlots) and the parameter-change
//     table (ArrangeParamTable)
//  16 g_Replay, g_ReplayPrev, g_strStageListName (the replay file the stage
//     results chose)
//  17 g_vPlayers, g_vMapCells, g_MapCellLog
//  18 g_lstCharas, g_lstItems
//  19 g_Stage, g_StageStart, then g_Stage's palettes installed as the stage
//     palettes of the data files' context
//  20 g_HeroDef (the hero's placement as the stage loader read it)
//  21 g_WorldMap
//  22 g_Progress, g_ProgressAtStart, g_ProgressPrevStart
//  23 g_FreeData, g_ReplayData, g_OptionData, g_BootData
//  24 g_SaveSlots
//  25 g_Ranking
//  26 the start file
//
// The fonts, their creation table and digit strips (11) are defined in
// media/text/font.cpp, whose initialisers use the font layer's own helpers:
// they are built after the listed objects, with the other static objects,
// and their initialisers read no other global object.
//
// What stays with its owner, outside this list: plain flags and values with
// constant initial values (g_bQuit, g_SystemIni, the timing values, the
// pointers to open dialogs), which need no constructor; constant tables (the
// command kinds, the formula's names, the labels of System.dat and of the
// options), which no constructor reads; the scene state and the play-scene
// pointer (1), which need no constructor (base/scene_state.cpp); and a file's
// own state in an unnamed namespace (its locks, caches, hooks and
// registries), which no other file names and no listed object's constructor
// uses. A new global object that other files name and that has a
// constructor goes into its layer's globals.cpp with its place in this order;
// its owner's header keeps the extern declaration.
#pragma once
#include <string>

#include "app/window_placement.h"

extern cWindowPlacement g_WindowPlacement;
