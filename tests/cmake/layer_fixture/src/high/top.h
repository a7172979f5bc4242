#pragma once
#include "low/base.h"
#include <glm/glm.hpp>
#include <SDL.h>
