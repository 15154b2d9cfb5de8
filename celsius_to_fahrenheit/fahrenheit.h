// Degrees Celsius to degrees Fahrenheit in the 80-bit extended format: c × 9, then / 5, then
// + 32, each step rounded to a 64-bit significand (nearest, ties to even), and only the sum
// rounded to float, once.
#pragma once

float fahrenheit_from_celsius(float celsius);
