object { l_base scale <0.3, 1.4667, 0.3> rotate <0, 0, 0> rotate <0, 0, 0> translate <0, 0, 0> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.21, 1.1, 0.21> rotate <0, 0, 30> rotate <0, 0, 0> translate <0, 2.2, 0> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.147, 0.825, 0.147> rotate <0, 0, 38> rotate <0, 35, 0> translate <-0.825, 3.6289, 0> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.1029, 0.6188, 0.1029> rotate <0, 0, 46> rotate <0, 105, 0> translate <-1.4491, 4.6041, 0.437> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.1029, 0.6188, 0.1029> rotate <0, 0, 46> rotate <0, 225, 0> translate <-1.4491, 4.6041, 0.437> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.1029, 0.6188, 0.1029> rotate <0, 0, 46> rotate <0, 345, 0> translate <-1.4491, 4.6041, 0.437> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.147, 0.825, 0.147> rotate <0, 0, 38> rotate <0, 155, 0> translate <-0.825, 3.6289, 0> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.1029, 0.6188, 0.1029> rotate <0, 0, 46> rotate <0, 225, 0> translate <-0.1345, 4.6041, 0.322> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.1029, 0.6188, 0.1029> rotate <0, 0, 46> rotate <0, 345, 0> translate <-0.1345, 4.6041, 0.322> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.1029, 0.6188, 0.1029> rotate <0, 0, 46> rotate <0, 465, 0> translate <-0.1345, 4.6041, 0.322> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.147, 0.825, 0.147> rotate <0, 0, 38> rotate <0, 275, 0> translate <-0.825, 3.6289, 0> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.1029, 0.6188, 0.1029> rotate <0, 0, 46> rotate <0, 345, 0> translate <-0.8914, 4.6041, -0.759> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.1029, 0.6188, 0.1029> rotate <0, 0, 46> rotate <0, 465, 0> translate <-0.8914, 4.6041, -0.759> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.1029, 0.6188, 0.1029> rotate <0, 0, 46> rotate <0, 585, 0> translate <-0.8914, 4.6041, -0.759> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.21, 1.1, 0.21> rotate <0, 0, 30> rotate <0, 120, 0> translate <0, 2.2, 0> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.147, 0.825, 0.147> rotate <0, 0, 38> rotate <0, 155, 0> translate <0.4125, 3.6289, 0.7145> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.1029, 0.6188, 0.1029> rotate <0, 0, 46> rotate <0, 225, 0> translate <1.103, 4.6041, 1.0365> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.1029, 0.6188, 0.1029> rotate <0, 0, 46> rotate <0, 345, 0> translate <1.103, 4.6041, 1.0365> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.1029, 0.6188, 0.1029> rotate <0, 0, 46> rotate <0, 465, 0> translate <1.103, 4.6041, 1.0365> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.147, 0.825, 0.147> rotate <0, 0, 38> rotate <0, 275, 0> translate <0.4125, 3.6289, 0.7145> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.1029, 0.6188, 0.1029> rotate <0, 0, 46> rotate <0, 345, 0> translate <0.3461, 4.6041, -0.0445> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.1029, 0.6188, 0.1029> rotate <0, 0, 46> rotate <0, 465, 0> translate <0.3461, 4.6041, -0.0445> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.1029, 0.6188, 0.1029> rotate <0, 0, 46> rotate <0, 585, 0> translate <0.3461, 4.6041, -0.0445> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.147, 0.825, 0.147> rotate <0, 0, 38> rotate <0, 395, 0> translate <0.4125, 3.6289, 0.7145> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.1029, 0.6188, 0.1029> rotate <0, 0, 46> rotate <0, 465, 0> translate <-0.2116, 4.6041, 1.1515> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.1029, 0.6188, 0.1029> rotate <0, 0, 46> rotate <0, 585, 0> translate <-0.2116, 4.6041, 1.1515> finish { t_base } pigment { color col_1 } }
object { l_base scale <0.1029, 0.6188, 0.1029> rotate <0, 0, 46> rotate <0, 705, 0> translate <-0.2116, 4.6041, 1.1515> finish { t_base } pigment { color col_1 } }
triangle { <-1.2763, 5.2488, 1.0819>, <-1.1772, 5.5702, 1.4519>, <-1.1782, 5.5777, 1.1505> finish { t_leaf } pigment { color col_4 } }
triangle { <-1.2763, 5.2488, 1.0819>, <-1.0055, 5.5702, 0.811>, <-1.2659, 5.5777, 0.9626> finish { t_leaf } pigment { color col_2 } }
triangle { <-1.2763, 5.2488, 1.0819>, <-1.6463, 5.5702, 0.9828>, <-1.3848, 5.5777, 1.1325> finish { t_leaf } pigment { color col_3 } }
triangle { <-0.977, 5.2488, -0.0351>, <-0.7062, 5.5702, -0.3059>, <-0.9666, 5.5777, -0.1543> finish { t_leaf } pigment { color col_4 } }
triangle { <-0.977, 5.2488, -0.0351>, <-1.347, 5.5702, -0.1342>, <-1.0855, 5.5777, 0.0155> finish { t_leaf } pigment { color col_2 } }
triangle { <-0.977, 5.2488, -0.0351>, <-0.8779, 5.5702, 0.3349>, <-0.8789, 5.5777, 0.0336> finish { t_leaf } pigment { color col_3 } }
triangle { <-2.094, 5.2488, 0.2642>, <-2.464, 5.5702, 0.1651>, <-2.2025, 5.5777, 0.3148> finish { t_leaf } pigment { color col_4 } }
triangle { <-2.094, 5.2488, 0.2642>, <-1.9949, 5.5702, 0.6342>, <-1.9959, 5.5777, 0.3329> finish { t_leaf } pigment { color col_2 } }
triangle { <-2.094, 5.2488, 0.2642>, <-1.8231, 5.5702, -0.0066>, <-2.0836, 5.5777, 0.1449> finish { t_leaf } pigment { color col_3 } }
triangle { <0.3376, 5.2488, -0.1501>, <0.6084, 5.5702, -0.4209>, <0.348, 5.5777, -0.2694> finish { t_leaf } pigment { color col_4 } }
triangle { <0.3376, 5.2488, -0.1501>, <-0.0324, 5.5702, -0.2492>, <0.2291, 5.5777, -0.0995> finish { t_leaf } pigment { color col_2 } }
triangle { <0.3376, 5.2488, -0.1501>, <0.4367, 5.5702, 0.2199>, <0.4356, 5.5777, -0.0814> finish { t_leaf } pigment { color col_3 } }
triangle { <-0.7794, 5.2488, 0.1492>, <-1.1494, 5.5702, 0.0501>, <-0.8879, 5.5777, 0.1998> finish { t_leaf } pigment { color col_4 } }
triangle { <-0.7794, 5.2488, 0.1492>, <-0.6803, 5.5702, 0.5192>, <-0.6813, 5.5777, 0.2178> finish { t_leaf } pigment { color col_2 } }
triangle { <-0.7794, 5.2488, 0.1492>, <-0.5086, 5.5702, -0.1216>, <-0.769, 5.5777, 0.0299> finish { t_leaf } pigment { color col_3 } }
triangle { <0.0383, 5.2488, 0.9669>, <0.1374, 5.5702, 1.3368>, <0.1364, 5.5777, 1.0355> finish { t_leaf } pigment { color col_4 } }
triangle { <0.0383, 5.2488, 0.9669>, <0.3091, 5.5702, 0.696>, <0.0487, 5.5777, 0.8476> finish { t_leaf } pigment { color col_2 } }
triangle { <0.0383, 5.2488, 0.9669>, <-0.3317, 5.5702, 0.8677>, <-0.0702, 5.5777, 1.0175> finish { t_leaf } pigment { color col_3 } }
triangle { <-1.5363, 5.2488, -0.9318>, <-1.9063, 5.5702, -1.0309>, <-1.6448, 5.5777, -0.8812> finish { t_leaf } pigment { color col_4 } }
triangle { <-1.5363, 5.2488, -0.9318>, <-1.4372, 5.5702, -0.5618>, <-1.4382, 5.5777, -0.8631> finish { t_leaf } pigment { color col_2 } }
triangle { <-1.5363, 5.2488, -0.9318>, <-1.2655, 5.5702, -1.2026>, <-1.5259, 5.5777, -1.051> finish { t_leaf } pigment { color col_3 } }
triangle { <-0.7186, 5.2488, -0.1141>, <-0.6195, 5.5702, 0.2559>, <-0.6205, 5.5777, -0.0454> finish { t_leaf } pigment { color col_4 } }
triangle { <-0.7186, 5.2488, -0.1141>, <-0.4478, 5.5702, -0.3849>, <-0.7082, 5.5777, -0.2333> finish { t_leaf } pigment { color col_2 } }
triangle { <-0.7186, 5.2488, -0.1141>, <-1.0886, 5.5702, -0.2132>, <-0.8271, 5.5777, -0.0635> finish { t_leaf } pigment { color col_3 } }
triangle { <-0.4193, 5.2488, -1.2311>, <-0.1485, 5.5702, -1.5019>, <-0.4089, 5.5777, -1.3503> finish { t_leaf } pigment { color col_4 } }
triangle { <-0.4193, 5.2488, -1.2311>, <-0.7893, 5.5702, -1.3302>, <-0.5278, 5.5777, -1.1805> finish { t_leaf } pigment { color col_2 } }
triangle { <-0.4193, 5.2488, -1.2311>, <-0.3202, 5.5702, -0.8611>, <-0.3213, 5.5777, -1.1624> finish { t_leaf } pigment { color col_3 } }
triangle { <1.5751, 5.2488, 0.5644>, <1.8459, 5.5702, 0.2935>, <1.5855, 5.5777, 0.4451> finish { t_leaf } pigment { color col_4 } }
triangle { <1.5751, 5.2488, 0.5644>, <1.2051, 5.5702, 0.4652>, <1.4666, 5.5777, 0.615> finish { t_leaf } pigment { color col_2 } }
triangle { <1.5751, 5.2488, 0.5644>, <1.6742, 5.5702, 0.9343>, <1.6731, 5.5777, 0.633> finish { t_leaf } pigment { color col_3 } }
triangle { <0.4581, 5.2488, 0.8637>, <0.0881, 5.5702, 0.7645>, <0.3496, 5.5777, 0.9142> finish { t_leaf } pigment { color col_4 } }
triangle { <0.4581, 5.2488, 0.8637>, <0.5572, 5.5702, 1.2336>, <0.5562, 5.5777, 0.9323> finish { t_leaf } pigment { color col_2 } }
triangle { <0.4581, 5.2488, 0.8637>, <0.7289, 5.5702, 0.5928>, <0.4685, 5.5777, 0.7444> finish { t_leaf } pigment { color col_3 } }
triangle { <1.2758, 5.2488, 1.6813>, <1.3749, 5.5702, 2.0513>, <1.3739, 5.5777, 1.75> finish { t_leaf } pigment { color col_4 } }
triangle { <1.2758, 5.2488, 1.6813>, <1.5466, 5.5702, 1.4105>, <1.2862, 5.5777, 1.5621> finish { t_leaf } pigment { color col_2 } }
triangle { <1.2758, 5.2488, 1.6813>, <0.9058, 5.5702, 1.5822>, <1.1673, 5.5777, 1.7319> finish { t_leaf } pigment { color col_3 } }
triangle { <-0.2988, 5.2488, -0.2173>, <-0.6688, 5.5702, -0.3164>, <-0.4073, 5.5777, -0.1667> finish { t_leaf } pigment { color col_4 } }
triangle { <-0.2988, 5.2488, -0.2173>, <-0.1997, 5.5702, 0.1527>, <-0.2007, 5.5777, -0.1486> finish { t_leaf } pigment { color col_2 } }
triangle { <-0.2988, 5.2488, -0.2173>, <-0.028, 5.5702, -0.4881>, <-0.2884, 5.5777, -0.3366> finish { t_leaf } pigment { color col_3 } }
triangle { <0.5189, 5.2488, 0.6004>, <0.618, 5.5702, 0.9703>, <0.617, 5.5777, 0.669> finish { t_leaf } pigment { color col_4 } }
triangle { <0.5189, 5.2488, 0.6004>, <0.7897, 5.5702, 0.3295>, <0.5293, 5.5777, 0.4811> finish { t_leaf } pigment { color col_2 } }
triangle { <0.5189, 5.2488, 0.6004>, <0.1489, 5.5702, 0.5012>, <0.4104, 5.5777, 0.651> finish { t_leaf } pigment { color col_3 } }
triangle { <0.8182, 5.2488, -0.5166>, <1.089, 5.5702, -0.7874>, <0.8286, 5.5777, -0.6359> finish { t_leaf } pigment { color col_4 } }
triangle { <0.8182, 5.2488, -0.5166>, <0.4482, 5.5702, -0.6157>, <0.7097, 5.5777, -0.466> finish { t_leaf } pigment { color col_2 } }
triangle { <0.8182, 5.2488, -0.5166>, <0.9173, 5.5702, -0.1466>, <0.9162, 5.5777, -0.4479> finish { t_leaf } pigment { color col_3 } }
triangle { <-0.0388, 5.2488, 1.7964>, <0.0603, 5.5702, 2.1663>, <0.0593, 5.5777, 1.865> finish { t_leaf } pigment { color col_4 } }
triangle { <-0.0388, 5.2488, 1.7964>, <0.232, 5.5702, 1.5255>, <-0.0284, 5.5777, 1.6771> finish { t_leaf } pigment { color col_2 } }
triangle { <-0.0388, 5.2488, 1.7964>, <-0.4088, 5.5702, 1.6972>, <-0.1473, 5.5777, 1.8469> finish { t_leaf } pigment { color col_3 } }
triangle { <0.2605, 5.2488, 0.6794>, <0.5313, 5.5702, 0.4085>, <0.2709, 5.5777, 0.5601> finish { t_leaf } pigment { color col_4 } }
triangle { <0.2605, 5.2488, 0.6794>, <-0.1095, 5.5702, 0.5802>, <0.152, 5.5777, 0.73> finish { t_leaf } pigment { color col_2 } }
triangle { <0.2605, 5.2488, 0.6794>, <0.3596, 5.5702, 1.0493>, <0.3586, 5.5777, 0.748> finish { t_leaf } pigment { color col_3 } }
triangle { <-0.8565, 5.2488, 0.9787>, <-1.2265, 5.5702, 0.8795>, <-0.965, 5.5777, 1.0293> finish { t_leaf } pigment { color col_4 } }
triangle { <-0.8565, 5.2488, 0.9787>, <-0.7574, 5.5702, 1.3486>, <-0.7584, 5.5777, 1.0473> finish { t_leaf } pigment { color col_2 } }
triangle { <-0.8565, 5.2488, 0.9787>, <-0.5856, 5.5702, 0.7078>, <-0.8461, 5.5777, 0.8594> finish { t_leaf } pigment { color col_3 } }
