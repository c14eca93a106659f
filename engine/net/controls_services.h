// What the controls packing reads of the local player's controls record.
//
// The record and its operations belong to the game view's controls module;
// until that lands, standin_controls.cpp gives the record's input fields (in
// the record's order) and the operations the packing calls.
#pragma once

#include <cstdint>

struct Controls {
  char tag[8];  // "CTRLV1"; the guarded operations check it
  int8_t ailerons;
  int8_t elevators;
  int8_t rudder;
  uint8_t throttle;
  uint32_t requestedActions;      // one-shot action bits
  uint32_t persistentActions;     // action bits that survive the clearing after a send
  uint32_t actions;               // actions of the last update, one-shot requests merged in
  uint32_t persistentSelections;  // selection bits that survive the clearing after a send
  uint32_t selections;
};

extern "C" {

uint32_t uiControls_Throttle_(Controls* controls);
int32_t iControls_Ailerons_(Controls* controls);
int32_t iControls_Elevators_(Controls* controls);
int32_t iControls_Rudder_(Controls* controls);
void Controls_ClearRequestedActions_(Controls* controls);
void Controls_ClearSelections_(Controls* controls);
// Writes the value, cut to the width, into that bit field of the selections.
void Controls_SetSelection_(Controls* controls, uint32_t width, uint32_t shift, uint32_t value);

}  // extern "C"
