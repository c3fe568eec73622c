// Factory defaults and the reset of the data image and the engine state.
#pragma once
#include <cstdint>

// Resets the whole image, every region beside it and the engine state to factory defaults.
void ResetImage();

// Writes the factory defaults into the areas and regions (zero bytes are not written).
void ApplyFactoryDefaults();

// The default ten-digit number of the slot-23 number field and of the registered numbers.
// The unit's maker gives none: it is empty, so the fields stay zero.
extern const char kDefaultTenDigitNumber[];
// Writes the default number into the slot-23 field when its first byte is 0 or `force` is set.
void ApplyDefaultNumber(int force);

// Forces valid values into fields that must never be empty.
void NormaliseAfterDefaults();

// Zeroes the links and heads of the two name-ordered lists.
void ClearNameListIndexes();

// Prepares the image for the replay of a data file of command records.
void ClearImageAfterLoad();

// Flat forms: fixed sets of areas copied one after another into or out of one buffer. No flow
// calls these.
uint32_t ImageFormSize(int form);
uint32_t AreaTypeSize(int form);
int CopyImageFormOut(int form, uint8_t* destination, uint32_t* out_size);
int CopyImageFormIn(int form, const uint8_t* source, uint32_t* out_size);
