# The texts the programs print, as the tests expect them: the tests' one copy, so that a text
# changed in a program is changed here once. The shell tests source this file; CMake reads it
# (texts.cmake) for the C++ and CMake tests and the benchmark's yardstick. One name='text' a
# line, the text exactly as it stands between the quotes.
celsius_prompt='Nhap c:'
celsius_result='do F='
metres_prompt=' nhap m : '
metres_result='ft = '
# The messages on standard error, each after "program: ".
celsius_no_number='a number was expected'
metres_no_number='a whole number was expected'
metres_out_of_range='the number is out of range (-2147483648 to 2147483647)'
read_error='read error'
write_error='write error'
# The card: each label in column 1, its value from card_value_column on, one blank after each
# value but the last, which ends the output.
card_name_label='name :'
card_date_of_birth_label='date of birth:'
card_address_label='address:'
card_occupation_label='carreer:'
card_mail_label='mail:'
card_value_column='21'
