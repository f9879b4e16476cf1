#pragma once
// The forked-child helpers of the test kit, under the name some tests still include.
#include "common/forked_child.h"
