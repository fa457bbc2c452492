#include <gtest/gtest.h>

#include "pzl_field.h"
