// The arithmetic commands: + - * / x^2 sqrt 1/x y^x.
#pragma once

namespace rpn {

void add_command();
void subtract_command();
void multiply_command();
void divide_command();
void square_command();
void square_root_command();
void reciprocal_command();
void power_command();

} // namespace rpn
