/*
 * Returns the address of the shared parameter table as seen from a separate translation unit.
 */
#include "model/parameters.h"

const Mirelo::ParamSpec* paramSpecsSeenFromAnotherUnit() {
    return &Mirelo::kParamSpecs[0];
}
